#include "files/held_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <new>

#include "platform/never_destroyed.h"

namespace {

struct HeldTable {
  std::mutex lock;
  std::map<std::string, HeldFolderRef> byKey;
  std::string gameFolderKey;   // set once the game folder is held
  std::string gameFolderReal;  // its real path, which names it too
};

// Never destroyed: a worker still resolving at exit finds the table, not freed memory.
HeldTable& Table() {
  static platform::NeverDestroyed<HeldTable> table;
  return table.Get();
}

std::string Key(const std::string& folder) {
  std::string key = folder.empty() ? "/" : folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// The name made absolute by the working folder only: its names stay as given.
std::string Absolute(const std::string& key) {
  if (key[0] == '/') return key;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return key;
  const std::string base = cwd;
  return base == "/" ? "/" + key : base + "/" + key;
}

// The absolute `spelling` cleaned as the shell's `cd` cleans a path: "." and empty names dropped, ".." taking
// the name before it away (logically, not as the kernel climbs out of a link's target), no final "/".
std::string Cleaned(const std::string& spelling) {
  return Key(std::filesystem::path(spelling).lexically_normal().string());
}

// Whether `path` names the folder open as `fd` (the same device and inode).
bool NamesFolder(const std::string& path, int fd) {
  struct stat named {}, held {};
  return stat(path.c_str(), &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

// Opens `key` and holds it, named by `spelling` (absolute) cleaned where that names the folder opened, else
// by its real path alone: a spelling whose ".." the kernel takes otherwise leads elsewhere.
HeldFolderRef Open(const std::string& key, const std::string& spelling) {
  const std::string given = Cleaned(spelling);
  const int fd = open(key.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  try {
    // Where the descriptor lies now, whatever the path's names do later.
    char real[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(self.c_str(), real, sizeof real - 1);
    // Without /proc the real path stays empty: start-up then stops and says why.
    std::string realPath;
    if (n > 0 && real[0] == '/') realPath.assign(real, size_t(n));
    return std::make_shared<const HeldFolder>(fd, realPath, NamesFolder(given, fd) ? given : realPath);
  } catch (const std::bad_alloc&) {  // the refusal goes on, the folder let go
    close(fd);
    throw;
  }
}

}  // namespace

HeldFolder::~HeldFolder() {
  if (fd >= 0) close(fd);
}

bool HoldGameFolder(const std::string& folder, const std::string& givenAs) {
  HeldTable& t = Table();
  const std::string key = Key(folder);
  const bool spelt = !givenAs.empty() && givenAs[0] == '/';
  HeldFolderRef held = Open(key, spelt ? Key(givenAs) : Absolute(key));
  if (!held) return false;
  std::lock_guard<std::mutex> lock(t.lock);
  t.byKey.clear();
  t.gameFolderReal = held->real.empty() ? key : Key(held->real);
  t.byKey[key] = std::move(held);
  t.gameFolderKey = key;
  return true;
}

HeldFolderRef HeldFolderFor(const std::string& folder) {
  HeldTable& t = Table();
  std::lock_guard<std::mutex> lock(t.lock);
  std::string key = Key(folder);
  if (!t.gameFolderKey.empty() && key == t.gameFolderReal) key = t.gameFolderKey;
  const auto it = t.byKey.find(key);
  if (it != t.byKey.end()) return it->second;
  if (!t.gameFolderKey.empty()) return nullptr;
  HeldFolderRef held = Open(key, Absolute(key));
  if (held) t.byKey[key] = held;
  return held;
}

std::string HeldGameFolderText() {
  HeldTable& t = Table();
  std::lock_guard<std::mutex> lock(t.lock);
  return t.gameFolderKey.empty() ? std::string() : t.gameFolderReal;
}

std::string GameFolderAsGiven() {
  HeldTable& t = Table();
  std::lock_guard<std::mutex> lock(t.lock);
  const auto it = t.byKey.find(t.gameFolderKey);
  return t.gameFolderKey.empty() || it == t.byKey.end() ? std::string() : it->second->given;
}

int GameFolderDescriptor() {
  HeldTable& t = Table();
  std::lock_guard<std::mutex> lock(t.lock);
  const auto it = t.byKey.find(t.gameFolderKey);
  return t.gameFolderKey.empty() || it == t.byKey.end() ? -1 : it->second->fd;
}

void ReleaseHeldFolders() {
  HeldTable& t = Table();
  std::map<std::string, HeldFolderRef> released;
  {
    std::lock_guard<std::mutex> lock(t.lock);
    released.swap(t.byKey);
    t.gameFolderKey.clear();
    t.gameFolderReal.clear();
  }
}
