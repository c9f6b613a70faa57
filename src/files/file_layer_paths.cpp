#include "files/file_layer_paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Folder contents by upper-cased name, re-read when the folder changes.
struct FolderNames {
  struct timespec modified {};
  std::unordered_map<std::string, std::string> byUpperName;
};

std::mutex gFolderCacheLock;
std::map<std::string, FolderNames> gFolderCache;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string MatchNameInFolder(const std::string& folder, const std::string& name) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::lock_guard<std::mutex> lock(gFolderCacheLock);
  FolderNames& names = gFolderCache[folder];
  if (names.modified.tv_sec != st.st_mtim.tv_sec || names.modified.tv_nsec != st.st_mtim.tv_nsec ||
      names.byUpperName.empty()) {
    names.byUpperName.clear();
    names.modified = st.st_mtim;
    if (DIR* dir = opendir(folder.c_str())) {
      while (dirent* e = readdir(dir)) names.byUpperName.emplace(UpperAscii(e->d_name), e->d_name);
      closedir(dir);
    }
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

std::string MakeFullPath(std::string_view path, const std::string& base) {
  std::string joined;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    joined = path;
  } else {
    std::string folder = base;
    if (folder.empty()) {
      char buffer[4096];
      folder = getcwd(buffer, sizeof buffer) ? buffer : "/";
    }
    joined = folder + "/" + std::string(path);
  }
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : joined) {
    if (c == '/' || c == '\\') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  std::string full;
  for (const std::string& p : parts) full += "/" + p;
  return full.empty() ? "/" : full;
}

std::string FindRealPath(const std::string& full, const std::string& gameFolder) {
  if (gameFolder.empty() || full.compare(0, gameFolder.size(), gameFolder) != 0 || Exists(full)) return full;
  std::string real = gameFolder.substr(0, gameFolder.size() - 1);
  size_t pos = gameFolder.size();
  while (pos <= full.size()) {
    size_t end = full.find('/', pos);
    if (end == std::string::npos) end = full.size();
    const std::string name = full.substr(pos, end - pos);
    std::string candidate = real + "/" + name;
    if (!Exists(candidate)) {
      const std::string match = MatchNameInFolder(real, name);
      if (match.empty()) return full;
      candidate = real + "/" + match;
    }
    real = candidate;
    pos = end + 1;
  }
  return real;
}
