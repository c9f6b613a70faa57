#include "files/safe_path.h"

#include <algorithm>
#include <cerrno>

#include "files/contained_path.h"
#include "files/exe_folder.h"
#include "files/text_utils.h"

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The rules on the text of the path.
bool PassesTextRules(std::string_view path, int strict) {
  // Any leading "/" or "\\", not only a doubled one: a later open takes "/x" as an absolute path, outside
  // the game folder.
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return false;
  if (path.size() > 1 && Contains(path.substr(1), "..")) return false;
  if (Contains(path, ":") || Contains(path, "%")) return false;
  if (Contains(path, ".\\") || Contains(path, "./")) return false;
  if (strict >= 1 && (Contains(path, "../") || Contains(path, "..\\"))) return false;
  return true;
}

}  // namespace

bool IsSafeRelativePathIn(const std::string& gameFolder, std::string_view path, int strict) {
  return PassesTextRules(path, strict) && ResolveContained(gameFolder, path);
}

bool IsSafeRelativePath(std::string_view path, int strict) {
  return IsSafeRelativePathIn(GetExeFolder(), path, strict);
}

std::string CreatePathFolders(std::string_view path, std::string_view baseFolder, int* error) {
  if (error) *error = 0;
  if (Contains(path, ":\\")) return {};
  std::string rest = ReplaceAll(path, "\\", "/");
  std::string folder = ReplaceAll(baseFolder, "//", "/");
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A path that leaves the base folder (a ".." component, or a link leading out, whatever the case of its
  // name) is refused before anything is created, though the callers check their paths first: this routine
  // makes folders, and one slip there would make them outside the game folder. Leading separators only
  // mean "from the base" here.
  const size_t first = std::min(rest.find_first_not_of('/'), rest.size());
  if (!ResolveContained(folder, std::string_view(rest).substr(first))) return {};
  // Each folder is made in its parent, opened beneath the game folder, so a link swapped in after the check
  // above cannot carry the folders outside. An existing folder whose name differs only in letter case is
  // the one the game means.
  size_t start = 0;
  for (size_t slash; rest.size() > 1 && (slash = rest.find('/', start)) != std::string::npos;) {
    const std::string_view component = std::string_view(rest).substr(start, slash - start);
    start = slash + 1;
    if (component.empty() || component == ".") continue;
    errno = 0;
    const bool made =
        ContainedTarget(folder, std::string_view(rest).substr(first, slash - first)).MakeFolder();
    // The first refusal is the reason: the folders below it then fail only for want of it.
    if (!made && errno != EEXIST && error && *error == 0) *error = errno;
  }
  return rest.substr(start);  // a later open reports folders that could not be made
}
