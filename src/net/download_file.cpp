#include "net/download_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/contained_path.h"
#include "files/replace_file.h"
#include "platform/open_regular.h"

namespace {

constexpr int kTempNames = 10;

// Opens `name` in the open folder `folder` for writing, emptied; -1 when the name is a link, a file that
// other names share, or anything but a plain file.
int OpenOwnFileAt(int folder, const std::string& name) {
  const int fd = platform::OpenRegularAt(folder, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_nlink != 1 || ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int CreateDownloadTempFile(const std::string& gameFolder, const std::string& base, std::string& path) {
  const std::string folderPath = FolderOfPath(base);
  const int folder = platform::OpenRegular(folderPath, O_RDONLY | O_DIRECTORY);
  if (folder < 0) return -1;
  int fd = -1;
  if (DescriptorInsideFolder(folder, gameFolder)) {
    const std::string leaf = base.substr(base.rfind('/') + 1);  // npos + 1: the whole name
    for (int i = 0; fd < 0 && i < kTempNames; ++i) {
      const std::string name = leaf + "_tmp" + (i == 0 ? std::string() : std::to_string(i));
      fd = OpenOwnFileAt(folder, name);
      if (fd >= 0) path = base + name.substr(leaf.size());
    }
  }
  close(folder);
  return fd;
}
