#pragma once
// The common-event optimiser and the interpreters' halt flag.
//
// OptimizeCommonEvents rewrites the command lists of gCommonEvents once after they are loaded: it writes
// the lines that comment runs, loops, breaks, continues, branches and label jumps go to into the commands'
// jump data, prepares operand places for conditions, variable operations and database commands, and gives
// them fast codes that the dispatcher runs without lookups. Line numbers never change. Running it again
// recomputes everything (the fast codes are recognised as their plain commands).

#include <cstdint>
#include <vector>

struct EventCommand;

// Prepares every common event of gCommonEvents for running. 1 on success. In test play a debug text that
// watches values switches it off: the lists are left as they were before it ran. A quit signal stops it
// between two events.
int OptimizeCommonEvents();

// The per-command pass over one common event's list (optimizer_commands.cpp); false when a watch
// switches the optimiser off.
bool PrepareCommands(std::vector<EventCommand>& list, int32_t commonEvent);

// The interpreters stop until the next frame (set by a load).
extern uint8_t gEventsHalted;
