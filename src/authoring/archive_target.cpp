#include "authoring/archive_target.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <new>

#include "authoring/archive_packer.h"
#include "files/archive_format.h"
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

// SIGINT and SIGTERM held back for a scope, so that a handler never meets a temporary that exists but is not
// armed, nor one armed but renamed.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, &old_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t old_;
};

// The locked temporary of one pack, made for the base name `base` in `folder`: removed unless it was moved
// over the target.
class Temporary {
 public:
  Temporary(int folder, const std::string& base) : folder_(folder) {
    const HeldSignals held;
    fd_ = CreateTemporaryAt(folder_, base, name_);
    error_ = errno;
    if (fd_ < 0) return;
    // Marked at once, so that a pack killed from here on leaves a file the next pack knows as its own.
    const std::string_view mark = UnfinishedArchiveHeader();
    if (pwrite(fd_, mark.data(), mark.size(), 0) != ssize_t(mark.size())) {
      error_ = errno != 0 ? errno : EIO;
      close(fd_);
      RemoveAt(folder_, name_);
      fd_ = -1;
      return;
    }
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
    const HeldSignals held;
    gSignalArmed = 0;
    placed_ = MoveOverTargetAt(folder_, name_, target);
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

// The permission bits of a new file: those the process's umask leaves of 0666.
unsigned NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~unsigned(mask);
}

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
  RemoveLeftTemporariesAt(folder.Fd(), base, UnfinishedArchiveHeader());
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
