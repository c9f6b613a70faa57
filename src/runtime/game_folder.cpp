#include "runtime/game_folder.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

std::string FindGameFolder(const std::vector<std::string>& args, const std::string& exeFolder) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-f") {
      ++i;  // the data folder
      continue;
    }
    if (IsFolder(args[i])) return WithSlash(Absolute(args[i]));
  }
  return WithSlash(exeFolder);
}
