#include "files/path_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "files/file_layer_paths.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string ResolvePathCase(const std::string& path) {
  if (path.empty()) return path;
  // Below the root everything is matched without case.
  return FindRealPath(MakeFullPath(path, ""), "/");
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(ResolvePathCase(folder).c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > extension.size() &&
          EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
        names.push_back(name);
      }
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}
