#include "files/probe_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/archive_format.h"
#include "files/path_case.h"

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

int ProbeArchive(const std::string& path) {
  const std::string resolved = ResolvePathCase(path);
  int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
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
  size_t dot = resolved.rfind('.');
  size_t slash = resolved.rfind('/');
  std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                         ? resolved
                         : resolved.substr(0, dot);
  return access(ResolvePathCase(stem).c_str(), F_OK) == 0 ? PROBE_FOLDER : PROBE_MISSING;
}
