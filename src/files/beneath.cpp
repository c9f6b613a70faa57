#include "files/beneath.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <new>
#include <vector>

#include "files/held_folder.h"
#include "platform/open_regular.h"

bool gBeneathWalkOnly = false;
void (*gBeneathOpenWatch)() = nullptr;

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit

// `fd`, told to the tests' watch when it is one.
template <typename Fd>
Fd Watched(Fd fd) {
  if (fd >= 0 && gBeneathOpenWatch) gBeneathOpenWatch();
  return fd;
}

long Openat2(int root, const char* name, int flags, mode_t mode) {
  struct open_how how {};
  how.flags = uint64_t(flags);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // EAGAIN: a rename elsewhere raced with the lookup; the kernel asks for another try.
  for (int tries = 0; tries < 64; ++tries) {
    const long fd = Watched(syscall(SYS_openat2, root, name, &how, sizeof how));
    if (fd >= 0 || errno != EAGAIN) return fd;
  }
  return -1;
}

// Decided once: kernels before 5.6 lack openat2, and some sandboxes filter it.
bool KernelResolvesBeneath() {
  static const bool works = [] {
    const long fd = Openat2(AT_FDCWD, ".", O_PATH | O_CLOEXEC, 0);
    if (fd >= 0) close(int(fd));
    return fd >= 0 || (errno != ENOSYS && errno != EPERM);
  }();
  return works && !gBeneathWalkOnly;
}

void AddNames(std::deque<std::string>& names, std::string_view path, bool front) {
  std::vector<std::string> parts;
  for (size_t pos = 0; pos <= path.size();) {
    const size_t end = std::min(path.find('/', pos), path.size());
    if (end > pos && path.substr(pos, end - pos) != ".") parts.emplace_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  if (front) {
    names.insert(names.begin(), parts.begin(), parts.end());
  } else {
    names.insert(names.end(), parts.begin(), parts.end());
  }
}

bool LastNameIsFolder(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return last.empty() || last == "." || last == "..";
}

// True when the absolute `target` is `root` (an absolute path; never when unknown) or lies below it.
bool Under(const std::string& root, const std::string& target) {
  if (root.empty() || root[0] != '/') return false;
  if (root == "/") return true;
  return target.compare(0, root.size(), root) == 0 && (target.size() == root.size() || target[root.size()] == '/');
}

// The rest of the absolute `target` below the held folder, under either path that names it; false when it
// lies under neither.
bool RestBelow(const HeldFolder& root, const std::string& target, std::string_view& rest) {
  for (const std::string* path : {&root.real, &root.given}) {
    if (!Under(*path, target)) continue;
    rest = std::string_view(target).substr(*path == "/" ? 0 : path->size());
    return true;
  }
  return false;
}

// A name walked one folder at a time from the root, each folder held open, so that no step is looked up
// by a path that could have changed.
class Walk {
 public:
  explicit Walk(const HeldFolder& root) : root_(root) {}
  ~Walk() { Reset(); }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  int Open(std::string_view relative, int flags, mode_t mode);

 private:
  int Top() const { return held_.empty() ? root_.fd : held_.back(); }
  void Reset() {
    for (const int fd : held_) close(fd);
    held_.clear();
  }
  bool Follow(const std::string& target);
  bool Enter(const std::string& name);

  const HeldFolder& root_;
  std::vector<int> held_;  // the folders entered below the root, innermost last
  std::deque<std::string> names_;
  int links_ = 0;
};

// Puts the link's target in front of the names left: a relative one from the link's folder, an absolute one
// only under a path of the root, from the root.
bool Walk::Follow(const std::string& target) {
  if (++links_ > kMaxLinks) {
    errno = ELOOP;
    return false;
  }
  if (!target.empty() && target[0] == '/') {
    std::string_view rest;
    if (!RestBelow(root_, target, rest)) {
      errno = EXDEV;
      return false;
    }
    Reset();
    AddNames(names_, rest, true);
    return true;
  }
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  AddNames(names_, target, true);
  return true;
}

std::string ReadLinkAt(int folder, const char* name) {
  char buffer[4096];
  const ssize_t n = readlinkat(folder, name, buffer, sizeof buffer);
  return n > 0 && size_t(n) < sizeof buffer ? std::string(buffer, size_t(n)) : std::string();
}

// Steps into the folder `name`, following it where it is a link; false when it is neither.
bool Walk::Enter(const std::string& name) {
  const int fd = Watched(openat(Top(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    const std::string target = ReadLinkAt(fd, "");
    close(fd);
    return Follow(target);
  }
  if (!S_ISDIR(st.st_mode)) {
    close(fd);
    errno = ENOTDIR;
    return false;
  }
  try {
    held_.push_back(fd);
  } catch (const std::bad_alloc&) {  // the refusal goes on, the folder closed
    close(fd);
    throw;
  }
  return true;
}

int Walk::Open(std::string_view relative, int flags, mode_t mode) {
  AddNames(names_, relative, false);
  if (LastNameIsFolder(relative)) flags |= O_DIRECTORY;
  while (!names_.empty()) {
    const std::string name = std::move(names_.front());
    names_.pop_front();
    if (name == "..") {
      // ".." never opens "..": it leaves the folder last entered, and never the root.
      if (held_.empty()) {
        errno = EXDEV;
        return -1;
      }
      close(held_.back());
      held_.pop_back();
      continue;
    }
    if (!names_.empty()) {
      if (!Enter(name)) return -1;
      continue;
    }
    struct stat st;
    const bool link = fstatat(Top(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    if (link && !(flags & O_NOFOLLOW) && !((flags & O_CREAT) && (flags & O_EXCL))) {
      if (!Follow(ReadLinkAt(Top(), name.c_str()))) return -1;
      continue;
    }
    return Watched(openat(Top(), name.c_str(), flags | O_NOFOLLOW, mode));
  }
  return Watched(openat(Top(), ".", flags, mode));
}

int OpenUnchecked(const HeldFolder& root, std::string_view relative, int flags, mode_t mode) {
  if (relative.find('\0') != std::string_view::npos) {
    errno = ENOENT;
    return -1;
  }
  if (!relative.empty() && relative[0] == '/') {
    errno = EXDEV;
    return -1;
  }
  if (KernelResolvesBeneath()) {
    const std::string name = relative.empty() ? std::string(".") : std::string(relative);
    const long fd = Openat2(root.fd, name.c_str(), flags, mode);
    // EXDEV: an absolute link, or one that climbs; the walk decides whether it stays under the real path.
    if (fd >= 0 || errno != EXDEV) return int(fd);
  }
  return Walk(root).Open(relative, flags, mode);
}

}  // namespace

int OpenBeneath(const HeldFolder& root, std::string_view relative, int flags, mode_t mode) {
  if (root.fd < 0) {
    errno = EBADF;
    return -1;
  }
  flags |= O_CLOEXEC;
  if (flags & O_PATH) return OpenUnchecked(root, relative, flags, mode);
  const int fd = OpenUnchecked(root, relative, flags | O_NONBLOCK | O_NOCTTY, mode);
  return platform::KeepRegularKind(fd, flags);
}

bool ListFolderAt(int folder, std::vector<std::string>& names) {
  const int listed = Watched(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!dir) {
    if (listed >= 0) close(listed);
    return false;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return true;
}

bool StatBeneath(const HeldFolder& root, std::string_view relative, struct stat& st) {
  const int fd = OpenBeneath(root, relative, O_PATH);
  if (fd < 0) return false;
  const bool ok = fstat(fd, &st) == 0;
  close(fd);
  return ok;
}

int OpenParentBeneath(const HeldFolder& root, std::string_view relative, std::string& last) {
  const size_t slash = relative.rfind('/');
  last = std::string(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
  if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
  return OpenBeneath(root, folder, O_RDONLY | O_DIRECTORY);
}

bool LookAt(int folder, const std::string& name, struct stat& st) {
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int OpenFolderAt(int folder, const std::string& name) {
  return Watched(openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

int OpenEntryAt(int folder, const std::string& name, int flags, mode_t mode) {
  flags |= O_CLOEXEC | O_NOFOLLOW;
  if (!(flags & O_PATH)) {
    return platform::KeepRegularKind(
        Watched(openat(folder, name.c_str(), flags | O_NONBLOCK | O_NOCTTY, mode)), flags);
  }
  const int fd = Watched(openat(folder, name.c_str(), flags, mode));
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || S_ISLNK(st.st_mode))) {
    close(fd);
    errno = ELOOP;
    return -1;
  }
  return fd;
}
