#include "files/safe_path.h"

#include <sys/stat.h>

#include <filesystem>

#include "files/exe_folder.h"
#include "files/path_case.h"
#include "files/text_utils.h"

namespace fs = std::filesystem;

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

// True when `inner` equals `outer` or lies below it (both absolute and canonical).
bool IsWithin(const fs::path& outer, const fs::path& inner) {
  std::string o = outer.string(), i = inner.string();
  if (!o.empty() && o.back() == '/') o.pop_back();
  return i == o || (i.size() > o.size() && i.compare(0, o.size(), o) == 0 && i[o.size()] == '/');
}

}  // namespace

bool IsSafeRelativePathIn(const std::string& gameFolder, std::string_view path, int strict) {
  return PassesTextRules(path, strict) && ResolvesInsideFolder(gameFolder, path);
}

bool ResolvesInsideFolder(const std::string& gameFolder, std::string_view path) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(fs::path(gameFolder), ec);
  if (ec) return false;
  fs::path resolved = fs::weakly_canonical(root / ReplaceAll(path, "\\", "/"), ec);
  if (ec) return false;
  return IsWithin(root, resolved);
}

bool IsSafeRelativePath(std::string_view path, int strict) {
  return IsSafeRelativePathIn(GetExeFolder(), path, strict);
}

std::string CreatePathFolders(std::string_view path, std::string_view baseFolder) {
  if (Contains(path, ":\\")) return {};
  std::string rest = ReplaceAll(path, "\\", "/");
  std::string folder = ReplaceAll(baseFolder, "//", "/");
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A ".." component is refused before anything is created, though the callers check their paths first:
  // this routine makes folders, and one slip there would make them outside the game folder.
  for (size_t start = 0; start <= rest.size();) {
    size_t slash = rest.find('/', start);
    size_t end = slash == std::string::npos ? rest.size() : slash;
    if (rest.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  size_t start = 0;
  for (size_t slash; rest.size() > 1 && (slash = rest.find('/', start)) != std::string::npos;) {
    std::string component = rest.substr(start, slash - start);
    start = slash + 1;
    if (component.empty()) continue;
    // An existing folder whose name differs only in letter case is the one the game means.
    folder = ResolvePathCase(folder + component) + "/";
    mkdir(folder.c_str(), 0777);  // an existing folder is fine; a later open reports other failures
  }
  return rest.substr(start);
}
