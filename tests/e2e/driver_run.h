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
// The same, started through `prefix` (words such as "setpriv ... " that run the tool, ending in a blank).
ToolRun RunToolAs(const std::string& prefix, const std::string& tool, const std::string& arguments);

// The "ID=value" lines of --vars as numbers (text values are left out); a later block overrides earlier ones.
std::map<int32_t, int32_t> ParseVariables(const std::string& out);

// One block of --vars lines: the numbers and the texts (unescaped).
struct VariableBlock {
  std::map<int32_t, int32_t> numbers;
  std::map<int32_t, std::string> texts;
};
// The blocks by the frame of their "@N" line.
std::map<int, VariableBlock> ParseVariableBlocks(const std::string& out);

// Writes the sample game into `folder` with the sample-game tool; `archived` packs its data folder;
// `downloadBase` (when not empty) is the server the tour downloads from.
bool WriteSampleGame(const std::string& folder, bool archived, const std::string& downloadBase = "");

}  // namespace e2e
