#include "interpreter/common_event_optimizer.h"

uint8_t gEventsHalted = 0;

int OptimizeCommonEvents() { return 1; }
