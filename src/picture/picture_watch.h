#pragma once
// The picture watch of test play: watched picture numbers, and the trace lines of what happens to them, which
// go to the debug log in the game's code page.

#include <cstdint>
#include <set>
#include <string>

// Watched picture numbers, each at most once (filled by the debug-text command).
extern std::set<int32_t> gPictureWatchList;

// True while the debug window is open and `number` is watched.
bool PictureWatched(int32_t number);
// "# PictureWatch=> number <operation>", a line break and the event location of the execution point.
std::string PictureWatchText(int32_t number, const std::string& operationText);
// Appends a UTF-8 line to the debug log (converted, CR LF added) and marks the window stale.
void AppendToDebugLog(const std::string& utf8Line);
