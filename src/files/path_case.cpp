/*
 * Compares names with ASCII letter case ignored and uses that to pick a folder's entries by their
 * ending; a folder that cannot be opened gives an empty list.
 */
#include "files/path_case.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/file_layer_paths.h"

namespace {

// Bytes outside A-Z pass unchanged whatever the locale, so accented letters must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string> ListFilesWithExtension(const std::string& gameFolder, std::string_view relative,
                                                const std::string& extension) {
  std::vector<std::string> names;
  const int fd = OpenContained(gameFolder, relative, O_PATH | O_DIRECTORY);
  std::vector<std::string> listed;
  if (fd >= 0) ListFolderAt(fd, listed);
  if (fd >= 0) close(fd);
  for (std::string& name : listed) {
    // The size test keeps the subtraction from wrapping and drops a name that is only the
    // extension, such as ".pak".
    if (name.size() > extension.size() &&
        EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}
