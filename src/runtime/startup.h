#pragma once
// Start-up: from the command line to the loaded databases, before the first title restart.

#include <cstdint>
#include <string>
#include <vector>

class PlayScene;

// What start-up, the title restart and the main loop share within one run.
struct RunState {
  std::vector<std::string> tokens;  // the command line's tokens
  bool hiddenWindow = false;        // the window opens hidden (headless runs)
  int32_t iniStart = 0;             // the "Start=" value read from "Zere.ini"
  bool firstPass = false;           // set at the end of start-up, cleared by the first title restart
  PlayScene* scene = nullptr;
};

// The command line's first 40 tokens until the first empty one: "Test_Of_Main" and "-f" with its folder.
struct CommandLineSettings {
  int32_t testPlay = 0;
  std::string dataFolder = "Data/";
};
CommandLineSettings ParseCommandLine(const std::vector<std::string>& tokens);
// Whether a token "Use_Debug_Window" is among the examined ones.
bool AsksForDebugWindow(const std::vector<std::string>& tokens);
// The words start-up does not use, in order: neither the game folder, nor a token among the examined ones,
// nor the folder after an examined "-f". Empty words name nothing and are left out.
std::vector<std::string> IgnoredWords(const std::vector<std::string>& tokens);

struct ScreenSize {
  int32_t width, height, scale;
};
// The screen in pixels for a stored game size: the nearest standard size when `snap`, doubled for 320 x 240.
ScreenSize ChooseScreenSize(int32_t width, int32_t height, bool snap);
// 60 Hz ticks per frame for the stored frame rate (the byte read as signed), at least 1.
int32_t FrameStepFor(int8_t framesPerSecond);

// Runs start-up. False after a stopping message (the data cannot be found or used) and once a quit signal
// came.
bool RunStartUp(RunState& state);
