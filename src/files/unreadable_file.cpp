#include "files/unreadable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/contained_path.h"
#include "files/data_location.h"
#include "state/startup_globals.h"

namespace {

// Why the file `relative` below the game folder cannot be opened for reading: errno, 0 when it can be.
int FileOpenError(const std::string& gameFolder, std::string_view relative) {
  errno = 0;
  const int fd = OpenContained(gameFolder, relative, O_RDONLY);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  return errno != 0 ? errno : ENOENT;
}

}  // namespace

std::string UnreadableLine(const std::string& gameFolder, std::string_view relative,
                           const std::string& extension) {
  for (size_t end = 0; end != std::string_view::npos; end = relative.find('/', end + 1)) {
    const std::string_view folder = end == 0 ? std::string_view(".") : relative.substr(0, end + 1);
    const int error = FolderOpenError(gameFolder, folder);
    if (error == 0) continue;
    const std::string shown = gameFolder + std::string(end == 0 ? std::string_view() : folder);
    if (error != ENOENT || end == 0) return UnopenedFolderLine(shown, error);
    const std::string archive = std::string(relative.substr(0, end)) + extension;
    return UnopenedFolderLine(gameFolder + archive, FileOpenError(gameFolder, archive));
  }
  if (relative.empty() || relative.back() == '/') return "";
  return UnopenedFolderLine(gameFolder + std::string(relative), FileOpenError(gameFolder, relative));
}

std::string UnreadableFileLine(const std::string& path) {
  if (gZereFolder.empty() || path.compare(0, gZereFolder.size(), gZereFolder) != 0) return "";
  return UnreadableLine(gZereFolder, std::string_view(path).substr(gZereFolder.size()), gArchiveExtension);
}
