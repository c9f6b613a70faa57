#include "net/download_file.h"

#include "files/replace_file.h"

namespace {

constexpr int kTempNames = 10;

}  // namespace

int CreateDownloadTempFile(int folder, const std::string& leaf, std::string& name) {
  for (int i = 0; i < kTempNames; ++i) {
    name = leaf + "_tmp" + (i == 0 ? std::string() : std::to_string(i));
    RemoveAt(folder, name);
    const int fd = CreateExclusiveAt(folder, name, 0644);
    if (fd >= 0) return fd;
  }
  name.clear();
  return -1;
}
