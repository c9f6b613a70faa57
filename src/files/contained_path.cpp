#include "files/contained_path.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "files/file_layer_paths.h"
#include "platform/open_regular.h"

namespace {

// The real path of an existing path (every link followed), or an empty text.
std::string RealPathOf(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

// True when `path` equals `root` or lies below it (both real paths).
bool IsWithin(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The next name of `relative` from `pos` ("/" and "\" separate); `pos` moves past it.
std::string NextName(std::string_view relative, size_t& pos) {
  const size_t end = relative.find_first_of("/\\", pos);
  const size_t stop = end == std::string_view::npos ? relative.size() : end;
  std::string name(relative.substr(pos, stop - pos));
  pos = stop + 1;
  return name;
}

}  // namespace

bool HasParentStep(std::string_view name) {
  for (size_t pos = 0; pos <= name.size();) {
    if (NextName(name, pos) == "..") return true;
  }
  return false;
}

std::string ContainedPath(const std::string& gameFolder, std::string_view relative) {
  const std::string root = RealPathOf(gameFolder);
  if (root.empty() || (!relative.empty() && (relative[0] == '/' || relative[0] == '\\'))) return {};
  std::string path = gameFolder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  bool existing = true;
  for (size_t pos = 0; pos <= relative.size();) {
    const std::string name = NextName(relative, pos);
    if (name.empty() || name == ".") continue;
    if (name == "..") return {};
    std::string candidate = path + "/" + name;
    struct stat st;
    if (existing && lstat(candidate.c_str(), &st) != 0) {
      const std::string match = MatchNameInFolder(path, name);
      if (match.empty()) {
        existing = false;
      } else {
        candidate = path + "/" + match;
      }
    }
    path = std::move(candidate);
    // Each existing step, links followed, must stay inside; a link that leads nowhere would be followed by
    // a create, so it counts as leaving.
    if (existing && !IsWithin(root, RealPathOf(path))) return {};
  }
  // A name in folder form keeps a final "/": the system then opens a folder there and never a file.
  if (NamesFolder(relative) && path.back() != '/') path += '/';
  return path;
}

bool DescriptorInsideFolder(int fd, const std::string& gameFolder) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return false;
  const std::string root = RealPathOf(gameFolder);
  return !root.empty() && IsWithin(root, std::string(target, size_t(n)));
}

int OpenContained(const std::string& gameFolder, std::string_view relative, int flags) {
  const std::string path = ContainedPath(gameFolder, relative);
  if (path.empty()) return -1;
  const int fd = platform::OpenRegular(path, flags & ~O_CREAT);
  if (fd >= 0 && !DescriptorInsideFolder(fd, gameFolder)) {
    close(fd);
    return -1;
  }
  return fd;
}

ContainedTarget::ContainedTarget(const std::string& gameFolder, std::string_view relative) {
  const std::string path = ContainedPath(gameFolder, relative);
  const size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) return;
  folder_ = platform::OpenRegular(path.substr(0, slash + 1), O_RDONLY | O_DIRECTORY);
  if (folder_ >= 0 && DescriptorInsideFolder(folder_, gameFolder)) {
    path_ = "/proc/self/fd/" + std::to_string(folder_) + path.substr(slash);
  }
}

ContainedTarget::~ContainedTarget() {
  if (folder_ >= 0) close(folder_);
}
