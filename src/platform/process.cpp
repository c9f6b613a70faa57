/*
 * Finds the running program through Linux's /proc link; the folder keeps its trailing slash.
 */
#include "platform/process.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string GetExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts long paths silently, so a completely filled buffer may hold only part and is
    // doubled.
    if (size_t(n) < buffer.size()) return std::string(buffer.data(), size_t(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string GetExecutableFolder() {
  std::string path = GetExecutablePath();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace platform
