#include "files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

ReplaceStage gReplaceFileFault = REPLACE_FAIL_NONE;
int gReplaceFileFaultError = EIO;

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryLetters = 6;  // the XXXXXX that mkostemp fills

bool Injected(ReplaceStage stage) {
  if (gReplaceFileFault != stage) return false;
  errno = gReplaceFileFaultError;
  return true;
}

// True for "<base>.tmp-" and six letters or digits, any non-empty base when `base` is empty.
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

void RemoveTemporaries(const std::string& folder, std::string_view base) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryName(entry->d_name, base)) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// Returns `ok`, keeping in `error` the errno of a failed step.
bool Outcome(bool ok, int* error) {
  if (!ok && error != nullptr) *error = errno;
  return ok;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void RemoveLeftTemporaries(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!base.empty()) RemoveTemporaries(folder, base);
}

void RemoveLeftTemporariesIn(const std::string& folder) { RemoveTemporaries(folder, {}); }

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

bool MoveOverTarget(const std::string& temporary, const std::string& target) {
  if (Injected(REPLACE_FAIL_RENAME) || std::rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  int folder = open(FolderOfPath(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, int* error) {
  RemoveLeftTemporaries(path);
  std::string temporary = path + std::string(kTemporaryMark) + std::string(kTemporaryLetters, 'X');
  int fd = Injected(REPLACE_FAIL_CREATE) ? -1 : mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Outcome(false, error);
  fchmod(fd, 0644);  // as a plain new file, not the temporary file's private mode
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  const bool closed = SyncAndClose(fd);
  if (!written || !closed) {
    if (!written) errno = writeError;  // the write's own error, not that of the close after it
    Outcome(false, error);
    unlink(temporary.c_str());
    return false;
  }
  return Outcome(MoveOverTarget(temporary, path), error);
}
