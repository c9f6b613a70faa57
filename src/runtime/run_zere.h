#pragma once
// The runtime's entry: start-up, the title restart point and the main loop. The caller ends the run with
// ShutdownAndExit (runtime/shutdown.h).

#include <functional>
#include <string>
#include <vector>

struct RunOptions {
  // Called once per pass of the play loop after the frame; returning false ends the run (the headless
  // driver uses it to stop after N frames and to feed scripted input).
  std::function<bool(int pass)> onPass;
  // Called once, after start-up and the first title restart.
  std::function<void()> onStarted;
  bool hiddenWindow = false;
};

// Runs the game found by the command-line arguments (without the program name) until the window closes or
// the game ends. Returns 0, or -1 when start-up stopped with a message or an error ended the game.
int RunZere(const std::vector<std::string>& args, const RunOptions& options = {});

// The play loop's call at the end of every pass: false ends the run.
bool RunPassHook();
