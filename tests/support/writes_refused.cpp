/*
 * Takes write access to a folder away for the guard's lifetime, by mode bits or, for root, by
 * switching the effective user, and then puts both back.
 */
#include "support/writes_refused.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test {
namespace {

constexpr uid_t kNobody = 65534;

// The folder and the entries directly in it.
std::vector<std::string> FolderAndEntries(const std::string& folder) {
  std::vector<std::string> paths{folder};
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") paths.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  return paths;
}

}  // namespace

WritesRefused::WritesRefused(const std::string& folder) {
  const bool root = geteuid() == 0;
  for (const std::string& path : FolderAndEntries(folder)) {
    struct stat st;
    // Links are skipped because chmod would follow them and change a file elsewhere.
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
    modes_.push_back({path, unsigned(st.st_mode & 07777)});
    const mode_t readable = S_ISDIR(st.st_mode) ? 0755 : 0644;
    // A file of mode 0600 becomes 0644 for root's case and 0400 otherwise. This comes before the
    // switch of user, which would take away the right to change modes.
    chmod(path.c_str(), root ? (st.st_mode & 07777) | readable : st.st_mode & 07555);
  }
  if (root) {
    // The group goes first, since the process may no longer change it once its effective user is
    // not root.
    const bool group = setegid(kNobody) == 0;
    asNobody_ = seteuid(kNobody) == 0;
    if (group && !asNobody_ && setegid(0) != 0) _exit(70);
    refused_ = asNobody_;
  } else {
    refused_ = access(folder.c_str(), W_OK) != 0;
  }
}

WritesRefused::~WritesRefused() {
  if (asNobody_) {
    // The user comes back first: restoring the group, and the modes below, needs root's rights.
    if (seteuid(0) != 0 || setegid(0) != 0) _exit(70);  // a test left running as another user proves nothing
  }
  for (const Mode& m : modes_) chmod(m.path.c_str(), m.mode);
}

}  // namespace test
