#pragma once
// The watched variables of the debug window: every write of one through an interpreter adds a trace line
// to the debug log while the window is open.

#include <cstdint>
#include <set>
#include <string>

// Absolute variable IDs, each at most once (filled by the debug-text command).
extern std::set<int32_t> gValWatchList;

// An ID made absolute for an event as the interpreter's variable access does (map and common self variables,
// event fields); the watch list holds these.
int32_t AbsoluteVariableId(int32_t id, int32_t eventId, int32_t commonEventId);
// The place of the running command in the watch traces: "-->[MapEv<n>/", the common event, "<line>]".
std::string WatchLocationTail();

// Appends the trace of a write of `id` (value text already formatted) when the window is open and the ID is
// watched. `textWrite` picks the form of the text writes.
void TraceWatchedWrite(int32_t id, const std::string& valueText, bool textWrite);
