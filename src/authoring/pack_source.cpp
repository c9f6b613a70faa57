#include "authoring/pack_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/archive_records.h"
#include "files/beneath.h"

namespace authoring {

void (*hooks::gPackSourceReadStep)(int attempt) = nullptr;

namespace {

constexpr int kReads = 4;       // every file is read twice; one that changes up to twice more
constexpr int kLinkLimit = 40;  // links followed from one entry, as the kernel follows them
constexpr int kClimbLimit = 1 << 16;

// A descriptor owned by one holder at a time.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string Because(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The path of an entry, for messages: the folder's path as given, then the entry's relative name.
std::string JoinName(const std::string& top, const std::string& relative) {
  return top.empty() || top.back() == '/' ? top + relative : top + "/" + relative;
}

uint64_t FileTimeOf(const struct timespec& t) {
  return (uint64_t(t.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(t.tv_nsec) / 100;
}

bool IsFolder(const struct stat& st, dev_t device, ino_t inode) {
  return st.st_dev == device && st.st_ino == inode;
}

// True when the folder `folder` is the folder (device, inode) or lies below it: its ".." climbed until one
// of them is that folder or the top of the file system is reached.
bool Beneath(int folder, dev_t device, ino_t inode) {
  Descriptor at(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  for (int step = 0; at.fd() >= 0 && step < kClimbLimit; ++step) {
    struct stat here, above;
    if (fstat(at.fd(), &here) != 0) return false;
    if (IsFolder(here, device, inode)) return true;
    Descriptor up(openat(at.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (up.fd() < 0 || fstat(up.fd(), &above) != 0 || IsFolder(above, here.st_dev, here.st_ino)) return false;
    at = std::move(up);
  }
  return false;
}

// Where a link leads: a regular file inside the folder (its folder, name and status), or why it is left out.
struct LinkEnd {
  bool file = false;
  std::string why;
  Descriptor folder;
  std::string name;
  struct stat status {};
};

// Why a link to the folder `target` (already open) is left out.
std::string WhyFolderLink(int target, dev_t device, ino_t inode) {
  struct stat st;
  if (target >= 0 && fstat(target, &st) == 0 && IsFolder(st, device, inode))
    return "a link to the folder itself";
  if (target >= 0 && Beneath(target, device, inode)) return "a link to a folder or to no regular file";
  return "a link out of the folder";
}

std::string ReadLinkAt(int folder, const std::string& name) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t n = readlinkat(folder, name.c_str(), text.data(), text.size());
    if (n < 0) return {};
    if (size_t(n) < text.size()) return text.substr(0, size_t(n));
    text.resize(text.size() * 2);
  }
}

// Follows the link `name` in `folder` as the kernel would, one link at a time: each link's text up to its
// last name is resolved by the kernel, and the last name is looked at without following it.
LinkEnd FollowLink(int folder, const std::string& name, dev_t device, ino_t inode) {
  LinkEnd end;
  end.folder = Descriptor(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  end.name = name;
  for (int links = 0;; ++links) {
    if (end.folder.fd() < 0) return end.why = Because("a link to nothing", errno), std::move(end);
    if (fstatat(end.folder.fd(), end.name.c_str(), &end.status, AT_SYMLINK_NOFOLLOW) != 0)
      return end.why = "a link to nothing (" + std::string(std::strerror(errno)) + ")", std::move(end);
    if (S_ISDIR(end.status.st_mode)) {
      const Descriptor target(openat(end.folder.fd(), end.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      return end.why = WhyFolderLink(target.fd(), device, inode), std::move(end);
    }
    if (!S_ISLNK(end.status.st_mode)) break;
    if (links == kLinkLimit) return end.why = "a link loop", std::move(end);
    const std::string text = ReadLinkAt(end.folder.fd(), end.name);
    if (text.empty()) return end.why = Because("a link to nothing", errno), std::move(end);
    const size_t slash = text.rfind('/');
    end.name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (slash != std::string::npos) {
      const std::string leading = slash == 0 ? "/" : text.substr(0, slash);
      end.folder = Descriptor(openat(end.folder.fd(), leading.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (end.folder.fd() < 0 && errno == ELOOP) return end.why = "a link loop", std::move(end);
      if (end.folder.fd() < 0)
        return end.why = "a link to nothing (" + std::string(std::strerror(errno)) + ")", std::move(end);
    }
    if (end.name.empty() || end.name == "." || end.name == "..") {
      const Descriptor target(openat(end.folder.fd(), end.name.empty() ? "." : end.name.c_str(),
                                     O_PATH | O_DIRECTORY | O_CLOEXEC));
      return end.why = WhyFolderLink(target.fd(), device, inode), std::move(end);
    }
  }
  if (!Beneath(end.folder.fd(), device, inode)) return end.why = "a link out of the folder", std::move(end);
  if (!S_ISREG(end.status.st_mode))
    return end.why = "a link to a folder or to no regular file", std::move(end);
  end.file = true;
  return end;
}

// The names in the open folder `folder` with the kinds the listing gives; false with errno set.
bool ListKinds(int folder, std::vector<std::pair<std::string, unsigned char>>& names) {
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!dir) {
    const int error = errno;
    if (listed >= 0) close(listed);
    errno = error;
    return false;
  }
  int error = 0;
  for (;;) {
    errno = 0;  // readdir's end and its failure differ only in errno
    const dirent* entry = readdir(dir);
    if (!entry) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name, entry->d_type);
  }
  closedir(dir);
  errno = error;
  return error == 0;
}

struct Walk {
  dev_t device;
  ino_t inode;
  std::string top;  // the folder's path as given, for messages
  std::vector<PackSourceEntry>& entries;
  std::string& error;

  std::string FullName(const std::string& relative) const { return JoinName(top, relative); }

  // The entries of the open folder `folder`, `depth` folders below the top; false with the reason.
  bool Visit(int folder, const std::string& prefix, int depth) {
    std::vector<std::pair<std::string, unsigned char>> names;
    struct stat here;
    if (!ListKinds(folder, names) || fstat(folder, &here) != 0) {
      const std::string name = prefix.empty() ? top : FullName(prefix.substr(0, prefix.size() - 1));
      return error = Because("cannot read the folder " + name, errno), false;
    }
    std::sort(names.begin(), names.end());
    for (const auto& [name, listedKind] : names) {
      PackSourceEntry e;
      e.relative = prefix + name;
      e.folderDevice = here.st_dev;
      e.folderInode = here.st_ino;
      struct stat st;
      if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return error = Because("cannot read " + FullName(e.relative), errno), false;
      if (listedKind == DT_REG && !S_ISREG(st.st_mode))
        return error = FullName(e.relative) + " changed while it was packed: it is no longer a regular file",
               false;
      if (S_ISLNK(st.st_mode)) {
        LinkEnd end = FollowLink(folder, name, device, inode);
        st = end.status;
        e.kind = end.file ? PackSourceEntry::kFile : PackSourceEntry::kSkipped;
        e.why = end.why;
      } else if (S_ISDIR(st.st_mode)) {
        e.kind = PackSourceEntry::kFolder;
      } else if (!S_ISREG(st.st_mode)) {
        e.kind = PackSourceEntry::kSkipped;
        e.why = "not a regular file or folder";
      }
      if (e.kind == PackSourceEntry::kFile) e.lastWriteTime = FileTimeOf(st.st_mtim);
      entries.push_back(e);
      if (e.kind != PackSourceEntry::kFolder || depth > ARCHIVE_MAX_FOLDER_DEPTH) continue;
      const Descriptor child(OpenFolderAt(folder, name));
      if (child.fd() < 0)
        return error = Because("cannot read the folder " + FullName(e.relative), errno), false;
      if (!Visit(child.fd(), e.relative + "/", depth + 1)) return false;
    }
    return true;
  }
};

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads the open file `fd` to its end into `data`, which holds what the previous read saw, and says in
// `same` whether this read saw exactly that: the bytes are compared as they come, and `data` takes this
// read's bytes from the first that differs on (one file in memory, whatever the number of reads). The
// status before and after the read goes to `before` and `after`.
bool ReadAll(int fd, int attempt, std::string& data, bool& same, struct stat& before, struct stat& after) {
  if (fstat(fd, &before) != 0) return false;
  data.reserve(size_t(before.st_size));
  same = attempt > 0;
  size_t at = 0;
  char buffer[65536];
  ssize_t n;
  for (bool first = true; (n = read(fd, buffer, sizeof buffer)) > 0; first = false) {
    const size_t size = size_t(n);
    if (same && (at + size > data.size() || std::memcmp(data.data() + at, buffer, size) != 0)) same = false;
    if (!same) data.replace(at, std::string::npos, buffer, size);
    at += size;
    if (first && hooks::gPackSourceReadStep) hooks::gPackSourceReadStep(attempt);
  }
  if (at != data.size()) same = false;
  data.resize(at);
  return n == 0 && fstat(fd, &after) == 0;
}

// The entry's file opened for reading: its folders entered one at a time without following a link, then the
// file itself, or the regular file inside the folder its link leads to. -1 with errno set.
int OpenSourceFile(int top, dev_t device, ino_t inode, const std::string& relative) {
  Descriptor folder(fcntl(top, F_DUPFD_CLOEXEC, 0));
  size_t start = 0;
  for (size_t slash; folder.fd() >= 0 && (slash = relative.find('/', start)) != std::string::npos;
       start = slash + 1)
    folder = Descriptor(OpenFolderAt(folder.fd(), relative.substr(start, slash - start)));
  if (folder.fd() < 0) return -1;
  const std::string name = relative.substr(start);
  struct stat st;
  if (!LookAt(folder.fd(), name, st)) return -1;
  if (!S_ISLNK(st.st_mode)) return OpenEntryAt(folder.fd(), name, O_RDONLY);
  const LinkEnd end = FollowLink(folder.fd(), name, device, inode);
  if (!end.file) return errno = ENOENT, -1;
  return OpenEntryAt(end.folder.fd(), end.name, O_RDONLY);
}

}  // namespace

PackSource::~PackSource() {
  if (fd_ >= 0) close(fd_);
}

std::string PackSource::FullName(const std::string& relative) const { return JoinName(path_, relative); }

bool PackSource::Open(const std::string& path, std::string& error) {
  path_ = path;
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) return error = path_ + " is not a folder", false;
  if (fd_ < 0 || fstat(fd_, &st) != 0)
    return error = Because("cannot read the folder " + path_, errno), false;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

bool PackSource::List(std::vector<PackSourceEntry>& entries, std::string& error) const {
  Walk walk{device_, inode_, path_, entries, error};
  return walk.Visit(fd_, "", 1);
}

bool PackSource::Read(const PackSourceEntry& entry, std::string& data, std::string& why) const {
  const std::string full = FullName(entry.relative);
  data.clear();
  for (int attempt = 0; attempt < kReads; ++attempt) {
    const Descriptor file(OpenSourceFile(fd_, device_, inode_, entry.relative));
    if (file.fd() < 0 && errno == ENOENT) return why = "cannot read " + full + " as a regular file", false;
    if (file.fd() < 0) return why = Because("cannot read " + full, errno), false;
    struct stat before, after;
    bool same = false;
    if (!ReadAll(file.fd(), attempt, data, same, before, after))
      return why = Because("cannot read " + full, errno), false;
    if (same && SameState(before, after) && data.size() == uint64_t(before.st_size)) return true;
  }
  why = "cannot read " + full + " as one whole state: it changed during each of " + std::to_string(kReads) +
        " reads";
  return false;
}

}  // namespace authoring
