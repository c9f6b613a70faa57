#include "runtime/game_folder.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Every path is built from the game folder, so a folder named relative to the current one is made absolute
// (with "." and ".." resolved) once, here.
std::string Absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

size_t GameFolderArgument(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-f") {
      ++i;  // the data folder
      continue;
    }
    if (!args[i].empty() && args[i] != "Test_Of_Main" && args[i] != "Use_Debug_Window") return i;
  }
  return args.size();
}

GameFolderChoice ChooseGameFolder(const std::vector<std::string>& args, const std::string& exeFolder) {
  const size_t i = GameFolderArgument(args);
  if (i == args.size()) return {WithSlash(exeFolder), "", false};
  struct stat st {};
  if (stat(args[i].c_str(), &st) != 0) return {"", args[i], false};
  if (!S_ISDIR(st.st_mode)) return {"", args[i], true};
  return {WithSlash(Absolute(args[i])), "", false};
}
