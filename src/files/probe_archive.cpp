#include "files/probe_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/archive_format.h"
#include "files/contained_path.h"
#include "files/file_layer_paths.h"

int ProbeArchiveHeader(const unsigned char header[64]) {
  ArchiveHeader h = ReadArchiveHeader(header);
  if (h.magic != ARCHIVE_MAGIC) return PROBE_NOT_ARCHIVE;
  if (h.version != ARCHIVE_VERSION) return PROBE_OLD_VERSION;
  switch (h.flags >> 16) {
    case 0:
      return ARCHIVE_KIND_UNTAGGED;
    case 300:
      return ARCHIVE_KIND_300;
    case 314:
      return ARCHIVE_KIND_314;
    default:
      return PROBE_UNKNOWN_TAG;
  }
}

namespace {

// The kind of the opened file `fd` by its first 64 bytes (closed here), or PROBE_MISSING when nothing
// opened or it is a folder: the caller then looks for the folder of the same stem.
int ProbeDescriptor(int fd) {
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
    unsigned char header[64];
    std::memset(header, 0, sizeof header);
    size_t done = 0;
    while (done < sizeof header) {
      ssize_t n = read(fd, header + done, sizeof header - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    close(fd);
    return ProbeArchiveHeader(header);
  }
  if (fd >= 0) close(fd);
  return PROBE_MISSING;
}

// `path` without the extension of its last name.
std::string Stem(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

}  // namespace

int ProbeArchive(const std::string& path) {
  return ProbeContainedArchive("/", MakeFullPath(path, "").substr(1));
}

int ProbeContainedArchive(const std::string& gameFolder, const std::string& relative) {
  const int kind = ProbeDescriptor(OpenContained(gameFolder, relative, O_RDONLY));
  if (kind != PROBE_MISSING) return kind;
  struct stat st;
  return StatContained(gameFolder, Stem(relative), st) ? PROBE_FOLDER : PROBE_MISSING;
}
