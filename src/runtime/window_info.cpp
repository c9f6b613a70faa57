#include "runtime/window_info.h"

void UpdateWindowInfo() {}
