/*
 * Raises the soft descriptor limit and works out the room left under it by counting the entries of
 * /proc/self/fd.
 */
#include "platform/system/descriptor_limit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <climits>
#include <cstring>

namespace platform {
namespace {

// The descriptors open now (the listing's own not counted); -1 when /proc cannot be listed.
long OpenDescriptorCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return -1;
  long count = 0;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(folder);
  // The listing holds a descriptor itself: with 0, 1 and 2 open it counts 4 and gives 3.
  return count - 1;
}

}  // namespace

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

long DescriptorsLeft() {
  rlimit limit{};
  const long open = OpenDescriptorCount();
  if (open < 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  // Tested before the cast below, since an unlimited or larger value does not fit in a long.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(LONG_MAX)) return LONG_MAX;
  return long(limit.rlim_cur) - open;
}

}  // namespace platform
