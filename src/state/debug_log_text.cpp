/*
 * Defines the debug log and its window flags, empty and zero at start.
 */
#include "state/debug_log_text.h"

std::string gDebugLog;
int32_t gDebugWindowOpen = 0;
int32_t gDebugWindowRefresh = 0;
