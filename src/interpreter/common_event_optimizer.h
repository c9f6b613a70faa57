#pragma once
// The common-event optimiser and the interpreters' halt flag. Stand-ins until the event interpreter lands.

#include <cstdint>

// Prepares every common event of gCommonEvents for running. 1 on success.
int OptimizeCommonEvents();

// The interpreters stop until the next frame (set by a load).
extern uint8_t gEventsHalted;
