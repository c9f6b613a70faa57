#pragma once
// The watched variables of the debug window: every write of one through an interpreter adds a trace line
// to the debug log while the window is open.

#include <cstdint>
#include <set>
#include <string>

// Absolute variable IDs, each at most once (filled by the debug-text command).
extern std::set<int32_t> gValWatchList;

// Appends the trace of a write of `id` (value text already formatted) when the window is open and the ID is
// watched. `textWrite` picks the form of the text writes.
void TraceWatchedWrite(int32_t id, const std::string& valueText, bool textWrite);
