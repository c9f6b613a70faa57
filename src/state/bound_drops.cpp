/*
 * Holds the flag that limits the log to one report.
 */
#include "state/bound_drops.h"

bool gPictureQueueDropLogged = false;
