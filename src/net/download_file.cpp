#include "net/download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kTempNames = 10;

}  // namespace

int CreateDownloadTempFile(const std::string& base, std::string& path) {
  for (int i = 0; i < kTempNames; ++i) {
    std::string name = base + "_tmp" + (i == 0 ? std::string() : std::to_string(i));
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      path = name;
      return fd;
    }
  }
  return -1;
}

bool SyncAndClose(int fd) {
  bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

bool MoveOverTarget(const std::string& temp, const std::string& target) {
  if (std::rename(temp.c_str(), target.c_str()) != 0) return false;
  // The rename itself reaches the disk with its folder.
  const size_t slash = target.rfind('/');
  int folder = open(slash == std::string::npos ? "." : target.substr(0, slash + 1).c_str(), O_RDONLY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}
