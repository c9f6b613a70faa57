#include "runtime/game_folder.h"

#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string FindGameFolder(const std::vector<std::string>& args, const std::string& exeFolder) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-f") {
      ++i;  // the data folder
      continue;
    }
    if (IsFolder(args[i])) return WithSlash(args[i]);
  }
  return WithSlash(exeFolder);
}
