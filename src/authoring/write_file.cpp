/*
 * Moves whole files between memory and disk through descriptors. Failures go by way of errno to
 * one function that throws, so errno has to be picked up before another call can change it.
 */
#include "authoring/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "authoring/folder_tree.h"
#include "files/game_file.h"
#include "files/replace_file.h"
#include "platform/open_regular.h"

namespace test {

void ThrowFileError(const std::string& what, const std::string& path, int error) {
  if (error == ENOMEM) throw std::bad_alloc();
  std::string message = what + " " + path;
  if (error != 0) message += std::string(": ") + std::strerror(error);
  throw std::runtime_error(message);
}

unsigned NewFileMode() {
  // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~unsigned(mask);
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const size_t slash = path.rfind('/');
  // A bare name or a file directly under "/" has no folder to make.
  if (slash != std::string::npos && slash > 0) authoring::MakeFolders(path.substr(0, slash));
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFileError("cannot write", path, errno);
  bool written = WriteAll(fd, bytes);
  // Taken before close, which may overwrite errno.
  int error = written ? 0 : errno;
  // A failed close counts as a failed write, but an earlier write error keeps its own reason.
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) ThrowFileError("cannot write", path, error);
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  // Cleared so that a failure that sets no errno isn't reported with a stale reason.
  errno = 0;
  if (!ReadWholeDescriptor(platform::OpenRegular(path, O_RDONLY | O_CLOEXEC), bytes)) {
    ThrowFileError("cannot read", path, errno);
  }
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace test
