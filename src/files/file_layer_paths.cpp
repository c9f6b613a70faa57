#include "files/file_layer_paths.h"

#include "files/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Folder contents by upper-cased name, keyed by the folder's device and inode and re-read when it changes.
struct FolderNames {
  struct timespec modified {};
  std::unordered_map<std::string, std::string> byUpperName;
};

std::mutex gFolderCacheLock;
std::map<std::pair<dev_t, ino_t>, FolderNames> gFolderCache;

// The names of a folder of this system: only "/" separates them, and they are kept as they are ("\" is a
// letter of a name here).
void AddFolderNames(std::vector<std::string>& names, std::string_view folder) {
  for (size_t pos = 0; pos < folder.size();) {
    const size_t end = std::min(folder.find('/', pos), folder.size());
    const std::string_view name = folder.substr(pos, end - pos);
    if (!name.empty() && name != ".") names.emplace_back(name);
    pos = end + 1;
  }
}

// The names of a path as games write them: "\" separates too, "." is dropped and ".." takes the name before
// it away.
void AddPathNames(std::vector<std::string>& names, std::string_view path) {
  for (size_t pos = 0; pos <= path.size();) {
    const size_t end = std::min(path.find_first_of("/\\", pos), path.size());
    const std::string_view name = path.substr(pos, end - pos);
    pos = end + 1;
    if (name == ".." && !names.empty() && names.back() != "..") {
      names.pop_back();
    } else if (name == ".." && !names.empty()) {
      names.emplace_back(name);
    } else if (!name.empty() && name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
}

}  // namespace

std::string MatchNameInFolder(int folder, const std::string& name) {
  struct stat st;
  if (fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::lock_guard<std::mutex> lock(gFolderCacheLock);
  FolderNames& names = gFolderCache[{st.st_dev, st.st_ino}];
  if (names.modified.tv_sec != st.st_mtim.tv_sec || names.modified.tv_nsec != st.st_mtim.tv_nsec ||
      names.byUpperName.empty()) {
    names.byUpperName.clear();
    names.modified = st.st_mtim;
    std::vector<std::string> listed;
    ListFolderAt(folder, listed);
    for (std::string& entry : listed) names.byUpperName.emplace(UpperAscii(entry), std::move(entry));
  }
  auto it = names.byUpperName.find(UpperAscii(name));
  return it == names.byUpperName.end() ? std::string() : it->second;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

bool NamesFolder(std::string_view path) {
  if (path.empty()) return false;
  const size_t slash = path.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return last.empty() || last == "." || last == "..";
}

std::string MakeFullPath(std::string_view path, const std::string& base) {
  std::vector<std::string> names;
  if (path.empty() || (path[0] != '/' && path[0] != '\\')) {
    std::string folder = base;
    if (folder.empty() || folder[0] != '/') {
      char buffer[4096];
      folder = std::string(getcwd(buffer, sizeof buffer) ? buffer : "/") + "/" + folder;
    }
    AddFolderNames(names, folder);
  }
  AddPathNames(names, path);
  std::string full;
  for (const std::string& name : names) full += "/" + name;
  // A name in folder form keeps its final "/", so that no file is opened for it.
  if (full.empty() || NamesFolder(path)) full += '/';
  return full;
}
