#include "state/command_work.h"

int64_t gCommandWork = 0;
