#pragma once
// Runs the headless driver (or another tool) as its own process and takes what it printed.

#include <cstdint>
#include <map>
#include <string>

namespace e2e {

struct ToolRun {
  int exitCode = -1;  // -1: ended by a signal
  std::string out, err;
};

// Runs `arguments` (already quoted as the shell needs) after the tool in the build's tools folder.
ToolRun RunTool(const std::string& tool, const std::string& arguments);

// The "ID=value" lines of --vars as numbers (text values are left out).
std::map<int32_t, int32_t> ParseVariables(const std::string& out);

// Writes the sample game into `folder` with the sample-game tool; `archived` packs its data folder.
bool WriteSampleGame(const std::string& folder, bool archived);

}  // namespace e2e
