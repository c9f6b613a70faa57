#include "files/file_layer_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "files/beneath.h"
#include "platform/never_destroyed.h"

namespace {

// Folder contents by upper-cased name, keyed by the folder's device and inode. A listing answers only while
// the folder's times of change (its entries' and its inode's, which no program sets) are the ones seen before
// it was read, and it was read at least one timestamp tick after the entries' time: two changes within one
// tick leave the time equal, so a listing made sooner may miss the second. A name it gives is looked at
// before it is used.
struct FolderNames {
  struct timespec modified {};
  struct timespec changed {};
  struct timespec listedAt {};
  std::unordered_map<std::string, std::string> byUpperName;
  uint64_t used = 0;
};

struct FolderCache {
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, FolderNames> folders;
  std::unordered_map<dev_t, int64_t> tickByDevice;
  uint64_t uses = 0;
};

constexpr size_t kMaxCachedFolders = 512;
constexpr int64_t kUnknownTickNs = 2'000'000'000;  // FAT's, the coarsest in use

// Never destroyed: a worker still resolving at exit finds the cache, not freed memory.
FolderCache& Cache() {
  static platform::NeverDestroyed<FolderCache> cache;
  return cache.Get();
}

int64_t Ns(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The clock the kernel stamps file times from.
int64_t StampClockNs() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Ns(now);
}

// The timestamp tick of the file system holding `folder`: the stamp clock's for the file systems that keep
// nanoseconds, 2 s for any other (FAT, exFAT, ext2, network and user-space mounts).
int64_t TickNs(int folder, const struct stat& st) {
  struct statfs fs {};
  if (fstatfs(folder, &fs) != 0) return kUnknownTickNs;
  switch (fs.f_type) {
    case TMPFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
      break;
    case EXT4_SUPER_MAGIC:  // ext2 and small inodes keep seconds only
      if (st.st_mtim.tv_nsec == 0) return kUnknownTickNs;
      break;
    default:
      return kUnknownTickNs;
  }
  struct timespec res {};
  clock_getres(CLOCK_REALTIME_COARSE, &res);
  return std::max<int64_t>(1, Ns(res));
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The answer of a listing that may be trusted for the folder as `st` shows it: true with the real name in
// `found` (empty when it holds none), false when the folder must be read again.
bool CachedAnswer(const struct stat& st, const std::string& upper, std::string& found) {
  FolderCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  const auto it = cache.folders.find({st.st_dev, st.st_ino});
  if (it == cache.folders.end() || !SameTime(it->second.modified, st.st_mtim) ||
      !SameTime(it->second.changed, st.st_ctim)) {
    return false;
  }
  const auto tick = cache.tickByDevice.find(st.st_dev);
  if (tick == cache.tickByDevice.end() || Ns(it->second.listedAt) - Ns(st.st_mtim) < tick->second) {
    return false;
  }
  it->second.used = ++cache.uses;
  const auto name = it->second.byUpperName.find(upper);
  found = name == it->second.byUpperName.end() ? std::string() : name->second;
  return true;
}

// Keeps a listing, the least recently used one going when the cache is full.
void Remember(const struct stat& st, int64_t tick, FolderNames names) {
  FolderCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  cache.tickByDevice[st.st_dev] = tick;
  const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
  if (cache.folders.size() >= kMaxCachedFolders && !cache.folders.count(key)) {
    const auto oldest =
        std::min_element(cache.folders.begin(), cache.folders.end(),
                         [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    cache.folders.erase(oldest);
  }
  names.used = ++cache.uses;
  cache.folders[key] = std::move(names);
}

// The tick of the device, -1 when not known yet.
int64_t KnownTick(dev_t device) {
  FolderCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  const auto it = cache.tickByDevice.find(device);
  return it == cache.tickByDevice.end() ? -1 : it->second;
}

// Reads the folder's names (outside the cache's lock) and keeps them; the real name for `upper`, or empty.
std::string ListAndRemember(int folder, const struct stat& st, const std::string& upper) {
  int64_t tick = KnownTick(st.st_dev);
  if (tick < 0) tick = TickNs(folder, st);
  FolderNames names;
  names.modified = st.st_mtim;
  names.changed = st.st_ctim;
  const int64_t now = StampClockNs();
  names.listedAt = {time_t(now / 1'000'000'000), long(now % 1'000'000'000)};
  std::vector<std::string> listed;
  if (!ListFolderAt(folder, listed)) return {};
  for (std::string& entry : listed) names.byUpperName.emplace(UpperAscii(entry), std::move(entry));
  const auto it = names.byUpperName.find(upper);
  std::string found = it == names.byUpperName.end() ? std::string() : it->second;
  Remember(st, tick, std::move(names));
  return found;
}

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

std::string MatchNameInFolder(int folder, const std::string& name, struct stat* found) {
  struct stat st;
  if (fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const std::string upper = UpperAscii(name);
  struct stat entry;
  std::string real;
  if (CachedAnswer(st, upper, real)) {
    if (real.empty()) return {};
    if (LookAt(folder, real, entry)) {
      if (found) *found = entry;
      return real;
    }
  }
  real = ListAndRemember(folder, st, upper);
  if (real.empty() || !LookAt(folder, real, entry)) return {};
  if (found) *found = entry;
  return real;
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
