#include "files/path_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "files/text_utils.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` (ending in "/") whose name equals `name` without case; empty when none.
std::string FindEntry(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (EqualsIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string ResolvePathCase(const std::string& path) {
  std::string slashed = ReplaceAll(path, "\\", "/");
  if (slashed.empty() || Exists(slashed)) return slashed;
  std::string resolved;
  size_t start = 0;
  if (slashed[0] == '/') resolved = "/", start = 1;
  while (start <= slashed.size()) {
    size_t slash = slashed.find('/', start);
    size_t end = slash == std::string::npos ? slashed.size() : slash;
    std::string component = slashed.substr(start, end - start);
    if (!component.empty()) {
      std::string next = resolved + component;
      if (!Exists(next) && component != "." && component != "..") {
        std::string match = FindEntry(resolved, component);
        if (match.empty()) return slashed;
        next = resolved + match;
      }
      resolved = next;
    }
    if (slash == std::string::npos) break;
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    start = slash + 1;
  }
  return resolved;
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
