#pragma once
// The tester's debug log: its text and the state of the debug window that shows its tail (the window itself is
// the runtime's). The log is in the game data's code page with CR LF line ends.

#include <cstdint>
#include <string>

extern std::string gDebugLog;
extern int32_t gDebugWindowOpen;     // 1 while the window is open
extern int32_t gDebugWindowRefresh;  // the window shows stale text
