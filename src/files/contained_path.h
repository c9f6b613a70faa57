#pragma once
// The one containment rule for every file reached on a game's behalf: a game's name is resolved beneath the
// held game folder (files/held_folder.h) by the kernel, letter case matched as the file layer matches it, so
// no name, link or later rename leads outside it.

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/held_folder.h"

// True when `name` holds a ".." component ("/" and "\" separate): a game's name never climbs.
bool HasParentStep(std::string_view name);

// A folder descriptor the walk opened, closed with its last user.
struct WalkFolder {
  explicit WalkFolder(int descriptor) : fd(descriptor) {}
  ~WalkFolder();
  WalkFolder(const WalkFolder&) = delete;
  WalkFolder& operator=(const WalkFolder&) = delete;
  const int fd;
};

// A game's name beneath a held folder, each existing name spelt as on disk (letter case ignored where the
// exact name is missing), "/" separating; a name in folder form (its last name empty or ".") keeps a final
// "/", so that it opens a folder and never a file ("." for the folder itself). Empty (false) when the name
// leaves the folder: an absolute name, a ".." component, a NUL byte, an existing name that leads out (a link
// climbing above the folder or pointing outside it) or a link that leads nowhere, or when `gameFolder` is not
// a held folder. The name is resolved in one walk that keeps its folders open: the result holds the held
// folder (which stays open while the result lives) and the folder the walk reached for the last name.
struct ContainedName {
  HeldFolderRef folder;
  std::string relative;
  std::shared_ptr<const WalkFolder> parent;  // the folder holding the last name; null: the held folder
  std::string last;                          // the last name as spelt; empty when the walk did not reach it
  bool lastIsLink = false;
  bool exists = false;   // the name exists; `status` is then its status, links followed beneath
  bool missing = false;  // a name on the way, or the last, does not exist
  struct stat status {};
  explicit operator bool() const { return folder != nullptr; }
  int ParentFd() const { return parent ? parent->fd : folder->fd; }
};
ContainedName ResolveContained(const std::string& gameFolder, std::string_view relative);

// ResolveContained, telling `visit` of the folders the walk passes through: for each name on the way to the
// last (the last never), `visit` is called with the open folder that holds it, the path spelt so far to that
// folder ("" for the game folder) and the name as given, before the name is entered. Empty when `visit`
// answered true (the walk stops there) or the name leaves the folder.
ContainedName WalkContainedFolders(
    const std::string& gameFolder, std::string_view relative,
    const std::function<bool(int folder, const std::string& spelt, const std::string& name)>& visit);

// Opens a resolved name with `flags` (as OpenBeneath: never blocks, a FIFO, device or socket is refused).
int OpenResolved(const ContainedName& name, int flags, mode_t mode = 0);

// Opens `relative` below `gameFolder` with `flags` (read or folder flags; never creates). The descriptor, or
// -1 when the name leaves the folder, does not open or is not a regular file (a folder with O_DIRECTORY).
int OpenContained(const std::string& gameFolder, std::string_view relative, int flags);

// The status of what `relative` names below `gameFolder` (links followed beneath it); false when missing or
// leading out.
bool StatContained(const std::string& gameFolder, std::string_view relative, struct stat& st);

// A file to be written below the game folder: the folder that holds it is opened beneath the game folder and
// held, and Name() is the file's name in it (letter case of an existing file kept). Every create, rename and
// remove then goes through Folder() with the *at calls, so a link swapped in afterwards cannot redirect the
// write or the temporary file beside it. Folder() is -1 when the name leaves the folder or its folder is
// missing.
class ContainedTarget {
 public:
  ContainedTarget(const std::string& gameFolder, std::string_view relative);
  ~ContainedTarget();
  ContainedTarget(const ContainedTarget&) = delete;
  ContainedTarget& operator=(const ContainedTarget&) = delete;
  ContainedTarget(ContainedTarget&& other) noexcept : folder_(other.folder_), name_(std::move(other.name_)) {
    other.folder_ = -1;
  }

  int Folder() const { return folder_; }
  const std::string& Name() const { return name_; }
  explicit operator bool() const { return folder_ >= 0; }
  // Makes the target a new folder; false when it exists or cannot be made.
  bool MakeFolder() const;
  // Opens the target itself with `flags` (a link there is never followed; as platform::OpenRegularAt, never
  // blocking); -1 on failure.
  int Open(int flags, mode_t mode = 0) const;
  // Removes the target file.
  bool Remove() const;

 private:
  int folder_ = -1;
  std::string name_;
};
