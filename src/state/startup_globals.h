#pragma once
// Globals that start-up sets and the whole run reads: folders, screen size, frame step, test play.

#include <cstdint>
#include <string>
#include <vector>

extern int32_t gTestPlay;                // 1 when the command line holds "Test_Of_Main"
extern std::string gCommandLine;         // the command line as received
extern std::vector<std::string> gCommandLineTokens;  // its arguments, one a string (a restart passes them on)
extern int32_t gOwnVersion;              // the runtime's own version code: major x 100 + minor / 10
extern std::string gDataFolder;          // "Data/", or the folder after "-f" with "/" appended
extern std::string gZereFolder;          // the game folder, ending in "/"
extern std::string gDataPath;            // gZereFolder followed by gDataFolder
extern std::string gSystemLanguageName;  // English name of the system locale's language
extern int32_t gTileSize;                // 48, 40, 32 or 16
extern int32_t gScreenScale;             // 2 for a 320 x 240 game, else 1
extern int32_t gScreenWidth;             // screen size in pixels, already multiplied by gScreenScale
extern int32_t gScreenHeight;
extern int32_t gFrameStep;  // 60 Hz ticks per game frame

struct MonitorRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
extern MonitorRect gMonitorRect;  // monitor under the mouse cursor at start-up (Display_Number 0 or less)

extern std::vector<std::string> gPrivateFonts;  // font files added for the run, relative to the game folder
extern std::vector<std::string> gPreloadedArchives;  // archives preloaded into memory
extern int32_t gMidiAvailable;    // 1 once the basic data is loaded; 0 when MIDI was asked for and is missing
extern int32_t gTestPlayOptions;  // bit 0: "Zere_PosErrorStop.txt" exists in test play
extern int32_t gImageSmoothing;   // smooth (bilinear) full-screen scaling
extern int32_t gWindowMaximized;  // the main window is maximised
extern int32_t gRunInactiveSetting;  // byte setting 19: the game keeps running while its window is inactive

// Puts every global above back to its start-up value.
void ResetStartupGlobals();
