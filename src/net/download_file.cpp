#include "net/download_file.h"

#include <unistd.h>

#include "files/replace_file.h"

namespace {

constexpr int kTempNames = 10;

}  // namespace

int CreateDownloadTempFile(int folder, const std::string& leaf, std::string& name) {
  for (int i = 0; i < kTempNames; ++i) {
    name = leaf + "_tmp" + (i == 0 ? std::string() : std::to_string(i));
    // One left by a copy that was killed goes; one that another copy still writes stays, and counts as a name
    // that cannot be made.
    RemoveUnlessWritten(folder, name);
    const int fd = CreateExclusiveAt(folder, name, 0644);
    if (fd < 0) continue;
    if (LockNewTemporary(folder, name, fd)) return fd;
    close(fd);
  }
  name.clear();
  return -1;
}
