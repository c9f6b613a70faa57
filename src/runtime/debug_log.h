#pragma once
// The tester's debug log and the debug window that shows its tail beside the game window. The log is in the
// game data's code page with CR LF line ends; it may hold compiled literal backslashes.

#include <cstdint>
#include <string>

#include "state/debug_log_text.h"

constexpr size_t DEBUG_LOG_VIEW_BYTES = 2000;


// Creates and shows the window beside the main window (closing one that is open), empties the log.
void OpenDebugWindow();
// Shows the current tail of the log when the window is open; always clears gDebugWindowRefresh.
void AppendDebugWindow();
void CloseDebugWindow();
// Saves the whole log to "DebugLog.txt" in the game folder, opens it and reports the save. A failed write is
// reported by the writer and neither opened nor announced.
void SaveDebugLog();

// The last DEBUG_LOG_VIEW_BYTES bytes of the log or fewer, starting at a character of the game's code page.
std::string DebugLogTail();
