#pragma once
// The runtime's entry: start-up, the main loop and the end of the run.

#include <functional>
#include <string>
#include <vector>

struct RunOptions {
  // Called once per pass of the play loop after the frame; returning false ends the run (the headless
  // driver uses it to stop after N frames and to feed scripted input).
  std::function<bool(int pass)> onPass;
  bool hiddenWindow = false;
};

// Runs the game found by the command-line arguments (without the program name). Returns the exit code.
int RunZere(const std::vector<std::string>& args, const RunOptions& options = {});
