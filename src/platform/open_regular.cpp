#include "platform/open_regular.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int KeepRegularKind(int fd, int flags) {
  if (fd < 0) {
    // A socket, a FIFO to write without a reader, a device without its hardware: missing too.
    if (errno == ENXIO) errno = ENOENT;
    return -1;
  }
  struct stat st;
  const bool kind =
      fstat(fd, &st) == 0 && ((flags & O_DIRECTORY) ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
  if (!kind || ((flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

int OpenRegularAt(int at, const char* path, int flags, mode_t mode) {
  // O_NONBLOCK makes the open of a FIFO or device return at once, O_NOCTTY keeps a terminal from becoming
  // the program's; the kind is checked on what opened.
  return KeepRegularKind(openat(at, path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode), flags);
}

}  // namespace platform
