/*
 * Starts a built tool through the shell, waits for it and returns its exit code and printed text;
 * other functions turn variable dumps into maps. RunTool and WriteSampleGame both end in
 * RunToolAs, which sends the two output streams to files in a new temporary folder. The parsers
 * work on plain text such as ToolRun::out and share no state with the runs.
 */
#include "e2e/driver_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace e2e {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ToolRun RunTool(const std::string& tool, const std::string& arguments) {
  return RunToolAs("", tool, arguments);
}

ToolRun RunToolAs(const std::string& prefix, const std::string& tool, const std::string& arguments) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/zere-e2e-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, so the array must be writable; the unique folder
  // keeps concurrent runs apart.
  const fs::path dir = mkdtemp(pattern);
  const fs::path out = dir / "out", err = dir / "err";
  const std::string command = prefix + std::string(ZERE_TOOLS_DIR) + "/" + tool + " " + arguments + " >" +
                              out.string() + " 2>" + err.string();
  ToolRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  fs::remove_all(dir);
  return run;
}

std::map<int32_t, int32_t> ParseVariables(const std::string& out) {
  std::map<int32_t, int32_t> values;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    // A line such as "@12" has no equals sign and is skipped, which is why values of later blocks
    // replace earlier ones.
    if (eq == std::string::npos || eq + 1 >= line.size() || line[eq + 1] == '"') continue;
    values[std::stoi(line.substr(0, eq))] = std::stoi(line.substr(eq + 1));
  }
  return values;
}

namespace {

// The text of a quoted value, with \\, \", \n and \r undone.
std::string Unquoted(const std::string& quoted) {
  std::string text;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    // A backslash starts an escape only when a character follows it before the closing quote;
    // apart from n and r, that character stands for itself.
    if (c == '\\' && i + 2 < quoted.size()) {
      c = quoted[++i];
      c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    text += c;
  }
  return text;
}

}  // namespace

std::map<int, VariableBlock> ParseVariableBlocks(const std::string& out) {
  std::map<int, VariableBlock> blocks;
  // Null until the first "@N" line, so values before it are dropped. The pointer stays valid while
  // blocks are added, since std::map does not move its elements.
  VariableBlock* block = nullptr;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() > 1 && line[0] == '@') {
      block = &blocks[std::stoi(line.substr(1))];
      continue;
    }
    // The first equals sign ends the ID; a text value may hold more of them.
    const size_t eq = line.find('=');
    if (!block || eq == std::string::npos || eq + 1 >= line.size()) continue;
    const int32_t id = std::stoi(line.substr(0, eq));
    if (line[eq + 1] == '"')
      block->texts[id] = Unquoted(line.substr(eq + 1));
    else
      block->numbers[id] = std::stoi(line.substr(eq + 1));
  }
  return blocks;
}

bool WriteSampleGame(const std::string& folder, bool archived, const std::string& downloadBase) {
  std::string arguments = folder + (archived ? " --archive" : "");
  if (!downloadBase.empty()) arguments += " --download-base " + downloadBase;
  return RunTool("zere-sample-game", arguments).exitCode == 0;
}

}  // namespace e2e
