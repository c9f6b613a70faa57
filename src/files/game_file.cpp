/*
 * Reads whole files into a byte vector, by file-layer handle or by plain descriptor. Both readers
 * take over what they are given and close it, check the size against the limit before making room,
 * and leave `out` empty on failure.
 */
#include "files/game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/contained_path.h"
#include "files/file_layer.h"
#include "files/owned_descriptor.h"

namespace {

// Closes the handle however the read ends: a refused allocation goes on to the caller with no file left open.
struct ClosesHandle {
  uint32_t handle;
  ~ClosesHandle() { ArchiveFileClose(handle); }
};

bool ReadWholeHandle(uint32_t handle, std::vector<uint8_t>& out) {
  out.clear();
  if (handle == 0) return false;
  const ClosesHandle closes{handle};
  int64_t size = -1;
  // Stays -1 when the seek to the end fails, which the range check below refuses.
  if (ArchiveFileSeek(handle, 0, 2) == 0) size = ArchiveFileTell(handle);
  bool ok = size >= 0 && size <= MAX_WHOLE_FILE_SIZE && ArchiveFileSeek(handle, 0, 0) == 0;
  if (ok) {
    out.assign(size_t(size), 0);
    // An empty file succeeds without a read; otherwise a short read counts as failure.
    ok = size == 0 || ArchiveFileRead(out.data(), 1, size_t(size), handle) == size;
  }
  if (!ok) out.clear();
  return ok;
}

}  // namespace

bool ReadWholeDescriptor(int fd, std::vector<uint8_t>& out) {
  out.clear();
  if (fd < 0) return false;
  const OwnedDescriptor owned(fd);  // closed also when the room for the bytes is refused
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_WHOLE_FILE_SIZE;
  if (ok) {
    out.assign(size_t(st.st_size), 0);
    size_t done = 0;
    while (ok && done < out.size()) {
      // One read may give less than asked: of 100 bytes, after 60 the next asks for 40 at offset
      // 60.
      ssize_t n = read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Zero here means the file ended before the size fstat gave, so the partial bytes are
      // dropped.
      if (n <= 0) {
        ok = false;
      } else {
        done += size_t(n);
      }
    }
  }
  if (!ok) out.clear();
  return ok;
}

bool GameFileExists(const std::string& path) {
  const uint32_t handle = ArchiveFileOpenContained(path);
  if (handle == 0) return false;
  ArchiveFileClose(handle);
  return true;
}

bool ReadGameNamedFile(const std::string& path, std::vector<uint8_t>& out) {
  return ReadWholeHandle(ArchiveFileOpenContained(path), out);
}

bool ReadWholeContainedFile(const std::string& gameFolder, std::string_view relative,
                            std::vector<uint8_t>& out) {
  // A refused open arrives as a negative descriptor, which gives false and an empty `out`.
  return ReadWholeDescriptor(OpenContained(gameFolder, relative, O_RDONLY), out);
}
