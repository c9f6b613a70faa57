#include "authoring/archive_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <ctime>
#include <new>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/held_signals.h"
#include "authoring/write_file.h"
#include "files/archive_format.h"
#include "files/beneath.h"
#include "files/owned_descriptor.h"
#include "files/replace_file.h"

namespace fs = std::filesystem;

namespace test {

namespace {

constexpr size_t kNameLimit = NAME_MAX;
constexpr size_t kTemporaryTail = 11;  // ".tmp-" and six letters (CreateTemporaryAt)
constexpr int kLinkLimit = 40;

std::string Because(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The temporary a signal handler removes: written before it is armed, disarmed before it is renamed.
int gSignalFolder = -1;
char gSignalName[kNameLimit + 1];
volatile std::sig_atomic_t gSignalArmed = 0;

void ArmSignalRemoval(int folder, const std::string& name) {
  gSignalArmed = 0;
  if (name.size() > kNameLimit) return;
  gSignalFolder = folder;
  std::memcpy(gSignalName, name.c_str(), name.size() + 1);
  gSignalArmed = 1;
}

// The mark every temporary of a pack carries from the moment it has a name to its rename, whatever its
// bytes (its first 64 bytes become the real header before the rename): an extended attribute, kept by the
// file whatever is written into it. A file system without them gets the unfinished header as the only mark.
constexpr char kMarkAttribute[] = "user.zere-pack";
constexpr std::string_view kMarkValue = "an archive being packed";

bool Mark(int fd) { return fsetxattr(fd, kMarkAttribute, kMarkValue.data(), kMarkValue.size(), 0) == 0; }

bool CarriesMark(int fd) {
  char value[kMarkValue.size()];
  return fgetxattr(fd, kMarkAttribute, value, sizeof value) == ssize_t(sizeof value) &&
         std::string_view(value, sizeof value) == kMarkValue;
}

bool BeginsUnfinished(int fd) {
  const std::string_view mark = UnfinishedArchiveHeader();
  char start[ARCHIVE_HEADER_SIZE];
  return mark.size() == sizeof start && pread(fd, start, sizeof start, 0) == ssize_t(sizeof start) &&
         std::string_view(start, sizeof start) == mark;
}

// Locks, marks and begins an unnamed or fresh temporary: false when any step fails.
bool Prepare(int fd) {
  const std::string_view header = UnfinishedArchiveHeader();
  return flock(fd, LOCK_EX | LOCK_NB) == 0 && Mark(fd) &&
         pwrite(fd, header.data(), header.size(), 0) == ssize_t(header.size());
}

// Gives the unnamed file `fd` a fresh temporary's name in `folder`, never one already there.
bool LinkAsTemporary(int fd, int folder, const std::string& base, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < 100; ++tries) {
    name = NewTemporaryName(base);
    if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// A new temporary "<base>.tmp-XXXXXX" in `folder`, named only once it is locked, marked and begins with the
// unfinished header (made unnamed and linked in), so that no state of it lacks the mark; where the file
// system cannot (no unnamed files, no extended attributes, no /proc), made by its name and marked at once.
// The descriptor, or -1 with errno set.
int CreateMarkedTemporary(int folder, const std::string& base, std::string& name) {
  auto unsupported = [](int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
  };
  const int fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (Prepare(fd) && LinkAsTemporary(fd, folder, base, name)) return fd;
    const int error = errno;
    close(fd);
    if (!unsupported(error)) return errno = error, -1;
  } else if (!unsupported(errno)) {
    return -1;
  }
  const int named = CreateTemporaryAt(folder, base, name);
  if (named < 0) return -1;
  Mark(named);  // where it cannot be, the header below marks it
  const std::string_view header = UnfinishedArchiveHeader();
  if (pwrite(named, header.data(), header.size(), 0) != ssize_t(header.size())) {
    const int error = errno != 0 ? errno : EIO;
    close(named);
    RemoveAt(folder, name);
    return errno = error, -1;
  }
  return named;
}

// The locked temporary of one pack, made for the base name `base` in `folder`: removed unless it was moved
// over the target.
class Temporary {
 public:
  Temporary(int folder, const std::string& base) : folder_(folder) {
    const authoring::HeldSignals held;
    fd_ = CreateMarkedTemporary(folder_, base, name_);
    error_ = errno;
    if (fd_ < 0) return;
    lock_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    ArmSignalRemoval(folder_, name_);
  }
  ~Temporary() {
    gSignalArmed = 0;
    if (fd_ >= 0 && !placed_) RemoveAt(folder_, name_);
    if (lock_ >= 0) close(lock_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_; }        // the file to write, or -1; its owner closes it
  int error() const { return error_; }  // why it could not be made

  // Renames the temporary over `target`; false with errno set when that fails (it is removed then).
  bool MoveOver(const std::string& target) {
    const authoring::HeldSignals held;
    gSignalArmed = 0;
    placed_ = MoveOverTargetAt(folder_, name_, target);
    // The archive is no temporary any more (a file system that keeps the mark on a read-only file leaves it).
    if (placed_ && lock_ >= 0) fremovexattr(lock_, kMarkAttribute);
    return placed_;
  }

 private:
  int folder_;
  std::string name_;
  int fd_ = -1;
  int error_ = 0;
  int lock_ = -1;  // keeps the lock from the checked close to the rename
  bool placed_ = false;
};

// Appends to a descriptor and writes the header at its start, keeping the errno of a failed write.
class DescriptorSink : public ArchiveSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  int Append(const void* bytes, size_t size) override {
    return Kept(WriteAll(fd_, std::string_view(static_cast<const char*>(bytes), size)));
  }
  // The data reaches the disk before the header replaces the mark: a pack killed while the archive is
  // flushed leaves a marked file.
  int WriteHeader(const uint8_t* header) override {
    return Kept(fsync(fd_) == 0 &&
                pwrite(fd_, header, ARCHIVE_HEADER_SIZE, 0) == ssize_t(ARCHIVE_HEADER_SIZE));
  }
  int error() const { return error_; }

 private:
  int Kept(bool ok) {
    if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return ok ? 1 : 0;
  }
  int fd_;
  int error_ = 0;
};

}  // namespace

int ResolveArchiveTarget(const std::string& path, ArchiveTarget& target, std::string& error) {
  fs::path at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return error = Because("cannot reach " + at.string(), errno), 0;
      target.exists = false;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      if (links == kLinkLimit) return error = Because("cannot follow " + path, ELOOP), 0;
      std::error_code ec;
      const fs::path leads = fs::read_symlink(at, ec);
      if (ec) return error = Because("cannot read the link " + at.string(), ec.value()), 0;
      at = leads.is_absolute() ? leads : at.parent_path() / leads;
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      error = at.string() + " is not a regular file (a folder, device, FIFO or socket); it is left as it is";
      return 0;
    }
    target.exists = true;
    target.mode = unsigned(st.st_mode) & 07777u;
    break;
  }
  target.name = at.filename().string();
  target.folder = at.has_parent_path() ? at.parent_path().string() : ".";
  if (target.name.empty() || target.name == "." || target.name == "..") {
    return error = path + " names a folder, not an archive file", 0;
  }
  if (!target.exists) target.mode = NewFileMode();
  return 1;
}

std::string ArchiveTemporaryBase(std::string_view name) {
  size_t keep = std::min(name.size(), kNameLimit - kTemporaryTail);
  while (keep > 0 && keep < name.size() && (uint8_t(name[keep]) & 0xC0) == 0x80) --keep;
  return std::string(name.substr(0, keep));
}

bool IsArchiveTemporaryOf(std::string_view temporary, std::string_view name) {
  return IsTemporaryName(temporary, ArchiveTemporaryBase(name));
}

std::string NewTemporaryName(std::string_view base) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Drawn from the system once, then stepped (xorshift64*): a name taken is passed over by its creator.
  static std::atomic<uint64_t> state{0};
  uint64_t x = state.load();
  if (x == 0 && getrandom(&x, sizeof x, GRND_NONBLOCK) != ssize_t(sizeof x)) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    x = uint64_t(now.tv_nsec) ^ (uint64_t(getpid()) << 32);
  }
  x |= 1;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  state.store(x);
  uint64_t draw = x * 0x2545F4914F6CDD1Dull;
  std::string name(base);
  name += ".tmp-";
  for (int i = 0; i < 6; ++i, draw >>= 8) name += kLetters[(draw & 0xFF) % (sizeof kLetters - 1)];
  return name;
}

bool IsPackTemporaryAt(int folder, const std::string& name) {
  const OwnedDescriptor fd(OpenEntryAt(folder, name, O_RDONLY));
  return fd.Fd() >= 0 && (CarriesMark(fd.Fd()) || BeginsUnfinished(fd.Fd()));
}

void RemoveKilledPackTemporaries(int folder, const std::string& base) {
  std::vector<std::string> names;
  ListFolderAt(folder, names);
  for (const std::string& name : names) {
    if (!IsTemporaryName(name, base)) continue;
    const OwnedDescriptor fd(OpenEntryAt(folder, name, O_RDONLY));
    // Unlocked: no pack is writing it; still its name: no other sweep took it meanwhile.
    if (fd.Fd() >= 0 && flock(fd.Fd(), LOCK_EX | LOCK_NB) == 0 && StillNamed(folder, name, fd.Fd()) &&
        (CarriesMark(fd.Fd()) || BeginsUnfinished(fd.Fd())))
      RemoveAt(folder, name);
  }
}

void RemoveArchiveTemporaryNow() {
  if (gSignalArmed) unlinkat(gSignalFolder, gSignalName, 0);
}

namespace {

// Packs into the open temporary; 0 with the reason in `error`.
int PackInto(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o, int fd,
             const std::string& path, std::string& error) {
  DescriptorSink sink(fd);
  const int packed = PackArchiveTo(files, o, sink, &error);
  if (!packed && sink.error() != 0) error = Because("cannot write " + path, sink.error());
  return packed;
}

int PackToTarget(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o,
                 const std::string& path, std::string& why) {
  ArchiveTarget target;
  if (!ResolveArchiveTarget(path, target, why)) return 0;
  const OwnedDescriptor folder(open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Fd() < 0) return why = Because("cannot open the folder " + target.folder, errno), 0;
  const std::string base = ArchiveTemporaryBase(target.name);
  RemoveKilledPackTemporaries(folder.Fd(), base);
  Temporary temporary(folder.Fd(), base);
  const int fd = temporary.fd();
  if (fd < 0)
    return why = Because("cannot create a temporary file in " + target.folder, temporary.error()), 0;
  fchmod(fd, mode_t(target.mode));
  const int packed = PackInto(files, o, fd, path, why);
  const int closeError = SyncAndClose(fd) ? 0 : errno;
  if (!packed) return 0;
  if (closeError) return why = Because("cannot write " + path, closeError), 0;
  if (!temporary.MoveOver(target.name)) return why = Because("cannot replace " + path, errno), 0;
  return 1;
}

}  // namespace

int PackArchiveToFile(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o,
                      const std::string& path, std::string* error) {
  std::string why;
  int ok = 0;
  try {
    ok = PackToTarget(files, o, path, why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";  // short enough to need no memory
  }
  if (!ok && error) *error = why;
  return ok;
}

}  // namespace test
