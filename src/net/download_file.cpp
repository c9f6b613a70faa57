#include "net/download_file.h"

#include <fcntl.h>
#include <unistd.h>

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
