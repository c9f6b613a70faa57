#include "files/held_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

std::mutex gHeldLock;
std::map<std::string, HeldFolder> gHeld;  // nodes stay put: callers keep references
std::string gGameFolderKey;               // set once the game folder is held
std::string gGameFolderReal;              // its real path, which names it too
const HeldFolder kNone;

std::string Key(const std::string& folder) {
  std::string key = folder.empty() ? "/" : folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

HeldFolder Open(const std::string& key) {
  HeldFolder held;
  held.fd = open(key.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (held.fd < 0) return held;
  // Where the descriptor lies now, whatever the path's names do later.
  char real[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(held.fd);
  const ssize_t n = readlink(self.c_str(), real, sizeof real - 1);
  // Without /proc the real path stays empty: start-up then stops and says why.
  if (n > 0 && real[0] == '/') held.real.assign(real, size_t(n));
  return held;
}

}  // namespace

bool HoldGameFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(gHeldLock);
  const std::string key = Key(folder);
  HeldFolder held = Open(key);
  if (held.fd < 0) return false;
  for (auto& [name, other] : gHeld) close(other.fd);
  gHeld.clear();
  gGameFolderReal = held.real.empty() ? key : Key(held.real);
  gHeld[key] = std::move(held);
  gGameFolderKey = key;
  return true;
}

const HeldFolder& HeldFolderFor(const std::string& folder) {
  std::lock_guard<std::mutex> lock(gHeldLock);
  std::string key = Key(folder);
  if (!gGameFolderKey.empty() && key == gGameFolderReal) key = gGameFolderKey;
  const auto it = gHeld.find(key);
  if (it != gHeld.end()) return it->second;
  if (!gGameFolderKey.empty()) return kNone;
  HeldFolder held = Open(key);
  if (held.fd < 0) return kNone;
  return gHeld[key] = std::move(held);
}

std::string HeldGameFolderText() {
  std::lock_guard<std::mutex> lock(gHeldLock);
  return gGameFolderKey.empty() ? std::string() : gGameFolderReal;
}

int GameFolderDescriptor() {
  std::lock_guard<std::mutex> lock(gHeldLock);
  return gGameFolderKey.empty() ? -1 : gHeld[gGameFolderKey].fd;
}

void ReleaseHeldFolders() {
  std::lock_guard<std::mutex> lock(gHeldLock);
  for (auto& [name, held] : gHeld) close(held.fd);
  gHeld.clear();
  gGameFolderKey.clear();
  gGameFolderReal.clear();
}
