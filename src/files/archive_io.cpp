#include "files/archive_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_layer_state.h"

bool ReadFileAt(int fd, uint64_t offset, void* buffer, size_t length) {
  auto* p = static_cast<char*>(buffer);
  while (length > 0) {
    ssize_t n = pread(fd, p, length, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += uint64_t(n);
    length -= size_t(n);
  }
  return true;
}

int OpenForReading(const std::string& path, uint64_t& size) {
  // Opened beneath the game folder, so an archive swapped for a link after it was found reads nothing outside.
  const int fd = OpenGamePath(path, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  size = uint64_t(st.st_size);
  return fd;
}
