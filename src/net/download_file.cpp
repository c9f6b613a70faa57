#include "net/download_file.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>

#include "files/replace_file.h"

namespace {

constexpr int kTempNames = 10;

// The temporary file's name of number `i`: `leaf` + "_tmp", then the number from 1 on. A leaf too long for
// that to be one name of this system is cut (at a whole UTF-8 character) until it is.
std::string TempName(const std::string& leaf, int i) {
  const std::string tail = "_tmp" + (i == 0 ? std::string() : std::to_string(i));
  size_t keep = std::min(leaf.size(), size_t{NAME_MAX} - tail.size());
  while (keep > 0 && keep < leaf.size() && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80) --keep;
  return leaf.substr(0, keep) + tail;
}

}  // namespace

int CreateDownloadTempFile(int folder, const std::string& leaf, std::string& name) {
  // The ones left by copies that were killed go, whatever their number; one that another copy still writes
  // stays, and counts as a name that cannot be made.
  for (int i = 0; i < kTempNames; ++i) RemoveUnlessWritten(folder, TempName(leaf, i));
  for (int i = 0; i < kTempNames; ++i) {
    name = TempName(leaf, i);
    const int fd = CreateExclusiveAt(folder, name, 0644);
    if (fd < 0) continue;
    if (LockNewTemporary(folder, name, fd)) return fd;
    close(fd);
  }
  name.clear();
  return -1;
}
