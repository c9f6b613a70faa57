#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

ReplaceStage gReplaceFileFault = REPLACE_FAIL_NONE;

namespace {

bool Injected(ReplaceStage stage) {
  if (gReplaceFileFault != stage) return false;
  errno = EIO;
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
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
  int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".tmp-XXXXXX";
  int fd = Injected(REPLACE_FAIL_CREATE) ? -1 : mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fchmod(fd, 0644);  // as a plain new file, not the temporary file's private mode
  const bool written = !Injected(REPLACE_FAIL_WRITE) && WriteAll(fd, bytes);
  if (!SyncAndClose(fd) || !written) {
    unlink(temporary.c_str());
    return false;
  }
  return MoveOverTarget(temporary, path);
}
