#pragma once
// The one containment rule for every file opened on a game's behalf: the path checked is the path that will
// actually be opened, with letter case resolved as the file layer resolves it and links followed, and it
// must lie inside the game folder's real path. Opens check the descriptor they got as well, so a link put in
// place between the check and the open is caught too.

#include <string>
#include <string_view>

// True when `name` holds a ".." component ("/" and "\" separate): a game's name never climbs.
bool HasParentStep(std::string_view name);

// The absolute path that `relative` ("\" separates too) names below `gameFolder`, each existing name spelt
// as on disk (letter case ignored where the exact name is missing), or an empty text when it leaves the
// folder: an absolute name, a ".." component, or an existing parent folder or final target whose real path
// (links followed) lies outside the folder's real path, or a link that leads nowhere. A `relative` whose last
// name is empty or "." names a folder (NamesFolder, files/file_layer_paths.h): the result ends in "/", which
// opens a folder and never a file (a file named so reads as missing).
std::string ContainedPath(const std::string& gameFolder, std::string_view relative);

// True when the open file or folder `fd` lies, by its real path, inside the real path of `gameFolder`.
bool DescriptorInsideFolder(int fd, const std::string& gameFolder);

// Opens the contained path of `relative` with `flags` (read or folder flags; never creates) and checks the
// descriptor. The descriptor, or -1 when the path leaves the folder, does not open or is not a regular file
// (a folder with O_DIRECTORY): a FIFO, device or socket is refused at once (platform::OpenRegular).
int OpenContained(const std::string& gameFolder, std::string_view relative, int flags);

// A file to be written below the game folder: its folder is held open once checked, and Path() names the
// file through that descriptor, so that a link swapped in afterwards cannot redirect the write or the
// temporary file beside it. Path() is empty when the path leaves the folder or its folder is missing.
class ContainedTarget {
 public:
  ContainedTarget(const std::string& gameFolder, std::string_view relative);
  ~ContainedTarget();
  ContainedTarget(const ContainedTarget&) = delete;
  ContainedTarget& operator=(const ContainedTarget&) = delete;

  const std::string& Path() const { return path_; }

 private:
  int folder_ = -1;
  std::string path_;
};
