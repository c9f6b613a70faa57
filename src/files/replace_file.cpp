#include "files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <vector>

#include "files/beneath.h"
#include "platform/open_regular.h"

ReplaceStage gReplaceFileFault = REPLACE_FAIL_NONE;
int gReplaceFileFaultError = EIO;

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryLetters = 6;  // the XXXXXX of mkstemp's names

bool Injected(ReplaceStage stage) {
  if (gReplaceFileFault != stage) return false;
  errno = gReplaceFileFaultError;
  return true;
}

}  // namespace

bool IsTemporaryName(std::string_view name, std::string_view base) {
  const size_t tail = kTemporaryMark.size() + kTemporaryLetters;
  if (name.size() <= tail || (!base.empty() && name.size() != base.size() + tail)) return false;
  if (!base.empty() && name.substr(0, base.size()) != base) return false;
  if (name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) return false;
  for (const char c : name.substr(name.size() - kTemporaryLetters)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

namespace {

// Six letters or digits for a temporary file's name, different at every call.
std::string TemporaryLetters() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> counter{0};
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20) ^ (uint64_t(getpid()) << 40) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  std::string out;
  for (size_t i = 0; i < kTemporaryLetters; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    out += kLetters[(x >> 33) % (sizeof kLetters - 1)];
  }
  return out;
}

// Returns `ok`, keeping in `error` the errno of a failed step.
bool Outcome(bool ok, int* error) {
  if (!ok && error != nullptr) *error = errno;
  return ok;
}

// Takes the lock of a new temporary file: false when a sweep holds it.
bool Lock(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK && errno != EINTR;
}

}  // namespace

bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat named {}, open {};
  return fd >= 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

namespace {

// Whether the open file `fd` begins with `mark`.
bool BeginsWith(int fd, std::string_view mark) {
  char start[256];
  if (mark.size() > sizeof start) return false;
  return pread(fd, start, mark.size(), 0) == ssize_t(mark.size()) &&
         std::string_view(start, mark.size()) == mark;
}

}  // namespace

// Every writer holds the lock of its temporary file from its creation to its rename (another copy of the
// game may write the same name in the same folder). No writer makes anything but a plain file, so with a
// mark anything else is another's.
void RemoveUnlessWritten(int folder, const std::string& name, std::string_view mark) {
  struct stat st {};
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode)) {
    if (mark.empty()) RemoveAt(folder, name);
    return;
  }
  const int fd = platform::OpenRegularAt(folder, name.c_str(), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(folder, name, fd) && BeginsWith(fd, mark))
    RemoveAt(folder, name);
  close(fd);
}

bool LockNewTemporary(int folder, const std::string& name, int fd) {
  // Locked, and then still its name: a sweep that took the file between its creation and the lock has
  // removed it (or is about to). A file system without locks is written unlocked (its sweeps, which cannot
  // lock either, remove nothing).
  return Lock(fd) && StillNamed(folder, name, fd);
}

void RemoveLeftTemporariesAt(int folder, std::string_view base, std::string_view mark) {
  std::vector<std::string> names;
  ListFolderAt(folder, names);
  for (const std::string& name : names) {
    if (IsTemporaryName(name, base)) RemoveUnlessWritten(folder, name, mark);
  }
}

int CreateExclusiveAt(int folder, const std::string& name, mode_t mode) {
  return platform::OpenRegularAt(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

bool RemoveAt(int folder, const std::string& name) { return unlinkat(folder, name.c_str(), 0) == 0; }

int CreateTemporaryAt(int folder, const std::string& name, std::string& temporary) {
  // As mkstemp does, relative to the held folder: a name already there is never opened, only passed over.
  for (int tries = 0; tries < 100; ++tries) {
    temporary.assign(name).append(kTemporaryMark).append(TemporaryLetters());  // in place: no allocation
    const int fd = CreateExclusiveAt(folder, temporary, 0600);
    if (fd < 0 && errno != EEXIST) return -1;
    if (fd < 0) continue;
    if (LockNewTemporary(folder, temporary, fd)) return fd;
    close(fd);  // taken by a sweep: another name is made
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  if (Injected(REPLACE_FAIL_WRITE)) return false;
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

bool SyncAndClose(int fd) {
  bool ok = !Injected(REPLACE_FAIL_SYNC) && fsync(fd) == 0;
  if (close(fd) != 0 || Injected(REPLACE_FAIL_CLOSE)) ok = false;
  return ok;
}

bool MoveOverTargetAt(int folder, const std::string& temporary, const std::string& target) {
  if (Injected(REPLACE_FAIL_RENAME) || renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) {
    const int error = errno;
    RemoveAt(folder, temporary);
    errno = error;
    return false;
  }
  fsync(folder);
  return true;
}

bool ReplaceFileAt(int folder, const std::string& name, std::string_view bytes, int* error) {
  RemoveLeftTemporariesAt(folder, name);
  std::string temporary;
  temporary.reserve(TemporaryNameSize(name));
  return ReplaceFileInPlaceAt(folder, name, bytes, temporary, error);
}

size_t TemporaryNameSize(const std::string& name) {
  return name.size() + kTemporaryMark.size() + kTemporaryLetters;
}

bool ReplaceFileInPlaceAt(int folder, const std::string& name, std::string_view bytes, std::string& temporary,
                          int* error) {
  const int fd = Injected(REPLACE_FAIL_CREATE) ? -1 : CreateTemporaryAt(folder, name, temporary);
  if (fd < 0) return Outcome(false, error);
  // A second descriptor of the same open file keeps its lock from the checked close to the rename (without
  // one, the lock ends at the close, a moment early).
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  fchmod(fd, 0644);  // as a plain new file, not the temporary file's private mode
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  const bool closed = SyncAndClose(fd);
  bool placed = false;
  if (!written || !closed) {
    if (!written) errno = writeError;  // the write's own error, not that of the close after it
    Outcome(false, error);
    RemoveAt(folder, temporary);
  } else {
    placed = Outcome(MoveOverTargetAt(folder, temporary, name), error);
  }
  if (lock >= 0) close(lock);
  return placed;
}
