#pragma once
// The title restart point: every piece of game state built afresh, at the first start and at every return to
// the title.

struct RunState;

// Runs the title restart. A failure of the common events ends the program.
void RunTitleRestart(RunState& state);
