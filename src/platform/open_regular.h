#pragma once
// Every open of a file whose name a game, its data or its folder gives goes through here, so that no open
// and no later read can block: a FIFO, a device or a socket at the name is refused as a missing file.

#include <fcntl.h>
#include <sys/types.h>

#include <string>

namespace platform {

// Opens `path` (relative to the open folder `at`, or AT_FDCWD) with `flags` (O_CLOEXEC added) without
// waiting, and keeps the descriptor only when it is a regular file, or a folder when `flags` hold
// O_DIRECTORY. The descriptor returned blocks as usual; -1 with errno ENOENT for any other kind of file.
int OpenRegularAt(int at, const char* path, int flags, mode_t mode = 0);

// The kind check of OpenRegularAt on `fd`, just opened with O_NONBLOCK added to `flags` (the caller's):
// `fd`, blocking again unless `flags` asked otherwise, or -1 (closed; errno ENOENT) for any other kind.
int KeepRegularKind(int fd, int flags);

inline int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
  return OpenRegularAt(AT_FDCWD, path.c_str(), flags, mode);
}

}  // namespace platform
