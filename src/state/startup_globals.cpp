/*
 * Defines the start-up globals with their defaults and a function that restores them. Each default
 * is written twice, so a changed initialiser needs the same change in ResetStartupGlobals, or a
 * reset would differ from a fresh start.
 */
#include "state/startup_globals.h"

int32_t gTestPlay = 0;
std::string gCommandLine;
std::vector<std::string> gCommandLineTokens;
int32_t gOwnVersion = 0;
std::string gDataFolder = "Data/";
std::string gZereFolder;
std::string gDataPath;
std::string gSystemLanguageName;
int32_t gTileSize = 32;
int32_t gScreenScale = 1;
int32_t gScreenWidth = 640;
int32_t gScreenHeight = 480;
int32_t gFrameStep = 1;
MonitorRect gMonitorRect;
std::vector<std::string> gPrivateFonts;
std::vector<std::string> gPreloadedArchives;
int32_t gMidiAvailable = 0;
int32_t gTestPlayOptions = 0;
int32_t gImageSmoothing = 0;
int32_t gWindowMaximized = 0;
int32_t gRunInactiveSetting = 0;

// Only the variables change here: emptying the font and archive lists forgets their entries but
// releases nothing that was loaded from them.
void ResetStartupGlobals() {
  gTestPlay = 0;
  gCommandLine.clear();
  gCommandLineTokens.clear();
  gOwnVersion = 0;
  gDataFolder = "Data/";
  gZereFolder.clear();
  gDataPath.clear();
  gSystemLanguageName.clear();
  gTileSize = 32;
  gScreenScale = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gFrameStep = 1;
  gMonitorRect = MonitorRect{};
  gPrivateFonts.clear();
  gPreloadedArchives.clear();
  gMidiAvailable = 0;
  gTestPlayOptions = 0;
  gImageSmoothing = 0;
  gWindowMaximized = 0;
  gRunInactiveSetting = 0;
}
