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
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/zere-e2e-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path out = dir / "out", err = dir / "err";
  const std::string command = std::string(ZERE_TOOLS_DIR) + "/" + tool + " " + arguments + " >" + out.string() +
                              " 2>" + err.string();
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
    if (eq == std::string::npos || eq + 1 >= line.size() || line[eq + 1] == '"') continue;
    values[std::stoi(line.substr(0, eq))] = std::stoi(line.substr(eq + 1));
  }
  return values;
}

bool WriteSampleGame(const std::string& folder, bool archived) {
  return RunTool("zere-sample-game", folder + (archived ? " --archive" : "")).exitCode == 0;
}

}  // namespace e2e
