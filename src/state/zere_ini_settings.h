#pragma once
// The player's settings from "Zere.ini", read at start-up and read directly where they are used.

#include <cstdint>
#include <string>

extern int32_t gSoftModeFlag;     // "SoftModeFlag=": 1 = software drawing mode
extern int32_t gWindowMode;       // "WindowModeFlag=": 1 window, 0 full screen, -1 full screen (mode 2)
extern int32_t gSEandBGM;         // "SEandBGM=": 0 none, 1 SE only, 2 BGM/BGS only, 3 both
extern int32_t gFrameSkipSetting;  // "FrameSkip=": 0, 1 or 2
extern std::string gProxy;        // "Proxy=": empty system proxy, "NO" direct, else the host
extern std::string gProxyPort;    // "ProxyPort="
extern int32_t gScreenShotFlag;   // "ScreenShotFlag="
extern int32_t gF12Reset;         // "F12_Reset="
extern int32_t gDisplayNumber;    // "Display_Number="
extern int32_t gOldDirectXUse;    // "Old_DirectX_Use="
extern int32_t gClipBoardUse;     // "ClipBoard_Use="
extern int32_t gMainTextToClipBoard;        // "MainText_to_ClipBoard="
extern int32_t gSelectedTextToClipBoardF2;  // "SelectedText_to_ClipBoard_F2="
// Set once "Zere.ini" has been read: before that the globals hold defaults, not the player's settings, and
// shutdown does not write them back.
extern bool gZereIniRead;

// Puts the settings back to their defaults, as before "Zere.ini" is read.
void ResetZereIniSettings();
