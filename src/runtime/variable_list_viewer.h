#pragma once
// The test-play variable viewer (F9): the normal and spare variable sets, the string variables, the system
// variables and the system strings with their names from the system database, in columns of 320 pixels over
// a darkened copy of the screen, page by page. A modal loop that only reads the store.

#include <cstdint>

// Pixels subtracted from the x of everything the viewer writes; 0 after an opening with `resetOffset`.
extern int32_t gVariableListOffset;

// Returns at once outside test play. When the list ends in a column right of the screen, the viewer runs a
// second time shifted left (the one call it makes of itself, with `resetOffset` false).
void ShowVariableList(bool resetOffset);
