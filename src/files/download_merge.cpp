#include "files/download_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/game_file.h"
#include "files/owned_descriptor.h"
#include "files/path_case.h"
#include "files/replace_file.h"
#include "platform/open_regular.h"

namespace {

constexpr const char* kDownloadFolder = "_NetDownloadData";
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

using OpenFolder = OwnedDescriptor;

// The names of the open folder `folder`, without "." and "..".
std::vector<std::string> EntryNames(int folder) {
  std::vector<std::string> names;
  ListFolderAt(folder, names);
  return names;
}

// The entry of `folder` that `name` stands for: an existing one whose name differs only in letter case is
// merged into (game files are looked up without case, so a second spelling beside it would shadow or be
// shadowed); otherwise `name` itself.
std::string TargetName(int folder, const std::string& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  for (const std::string& existing : EntryNames(folder)) {
    if (EqualsIgnoringCase(existing, name)) return existing;
  }
  return name;
}

// A plain file moved to another file system: copied whole through a temporary file beside the target (never
// through a name planted there), then deleted.
bool CopyAcross(int from, const std::string& name, int to, const std::string& target) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeDescriptor(platform::OpenRegularAt(from, name.c_str(), O_RDONLY | O_NOFOLLOW), bytes))
    return false;
  return ReplaceFileAt(to, target,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
         RemoveAt(from, name);
}

// Moves one entry that is not a folder; false when it cannot be moved.
bool MoveFile(int from, const std::string& name, const struct stat& st, int to, const std::string& target) {
  if (renameat(from, name.c_str(), to, target.c_str()) == 0) return true;
  return errno == EXDEV && S_ISREG(st.st_mode) && CopyAcross(from, name, to, target);
}

// Whether the open folder `fd` is the folder `id` names.
bool IsFolder(int fd, const struct stat& id) {
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == id.st_dev && st.st_ino == id.st_ino;
}

// Moves the entries of the open folder `from` into the open folder `to`. Every name is taken relative to a
// held folder and no link is followed: a link among the entries is moved as the link itself, and a target
// entry that is a link (to a folder outside, say) is not merged into, so nothing lands outside the folder.
//
// The tree is walked with a stack of names, not by recursion, and only the two folders of the innermost level
// are open beside the roots: however deep the tree, the walk needs neither more stack nor more descriptors.
// A level left goes back to its parent through "..", taken only when it is still the folder entered there.
class TreeMove {
 public:
  TreeMove(int from, int to) : rootFrom_(from), rootTo_(to), from_(from), to_(to) {}
  ~TreeMove() { CloseInner(); }
  TreeMove(const TreeMove&) = delete;
  TreeMove& operator=(const TreeMove&) = delete;

  bool Run() {
    std::vector<std::string> names = EntryNames(from_);
    size_t next = 0;
    for (;;) {
      if (next == names.size()) {
        if (levels_.empty()) return true;
        Level left = std::move(levels_.back());
        levels_.pop_back();
        if (!Leave(left) || unlinkat(from_, left.from.c_str(), AT_REMOVEDIR) != 0) return false;
        names = std::move(left.names);
        next = left.next;
        continue;
      }
      const std::string name = names[next++];
      if (name[0] == '.') continue;
      const std::string target = TargetName(to_, name);
      struct stat st;
      if (fstatat(from_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      if (!S_ISDIR(st.st_mode)) {
        if (!MoveFile(from_, name, st, to_, target)) return false;
        continue;
      }
      if (mkdirat(to_, target.c_str(), 0777) != 0 && errno != EEXIST) return false;
      levels_.push_back({name, std::move(names), next});
      if (!Enter(name, target)) return false;
      names = EntryNames(from_);
      next = 0;
    }
  }

 private:
  // A level being walked: the name of the folder entered below it, its names and the next one to take, and
  // the identities of its two folders, for the way back.
  struct Level {
    std::string from;
    std::vector<std::string> names;
    size_t next = 0;
    struct stat fromId = {};
    struct stat toId = {};
  };

  void CloseInner() {
    if (from_ != rootFrom_ && from_ >= 0) close(from_);
    if (to_ != rootTo_ && to_ >= 0) close(to_);
    from_ = to_ = -1;
  }

  // Steps into the folders `name` and `target` of the current level, whose identities go into its record,
  // levels_.back().
  bool Enter(const std::string& name, const std::string& target) {
    Level& level = levels_.back();
    if (fstat(from_, &level.fromId) != 0 || fstat(to_, &level.toId) != 0) return false;
    const int from = openat(from_, name.c_str(), kFolderFlags);
    const int to = openat(to_, target.c_str(), kFolderFlags);
    CloseInner();
    from_ = from, to_ = to;
    return from_ >= 0 && to_ >= 0;
  }

  // Steps back to the folders of `parent`, the level just taken off the stack: the roots, or the folders
  // above the innermost when they are still the ones entered there (a folder moved meanwhile stops the move).
  bool Leave(const Level& parent) {
    if (levels_.empty()) {
      CloseInner();
      from_ = rootFrom_, to_ = rootTo_;
      return true;
    }
    const int from = openat(from_, "..", kFolderFlags);
    const int to = openat(to_, "..", kFolderFlags);
    CloseInner();
    from_ = from, to_ = to;
    return IsFolder(from_, parent.fromId) && IsFolder(to_, parent.toId);
  }

  const int rootFrom_, rootTo_;
  int from_, to_;              // the folders of the innermost level (the roots at the top)
  std::vector<Level> levels_;  // the levels above the innermost, the root's first
};

bool MoveEntries(const OpenFolder& from, const OpenFolder& to) { return TreeMove(from.Fd(), to.Fd()).Run(); }

}  // namespace

int MoveFolderTree(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return 0;
  std::string from = source.back() == '/' ? source : source + "/";
  std::string to = target.back() == '/' ? target : target + "/";
  if (EqualsIgnoringCase(from, to)) return 0;
  // A target inside the source would move the tree into itself without end.
  if (to.size() > from.size() && EqualsIgnoringCase(to.substr(0, from.size()), from)) return 0;
  // Opened without their last "/", which would follow a link standing at the name.
  from.pop_back(), to.pop_back();
  const OpenFolder sourceFolder(open(from.c_str(), kFolderFlags));
  if (sourceFolder.Fd() < 0) return 0;
  if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) return 0;
  const OpenFolder targetFolder(open(to.c_str(), kFolderFlags));
  return targetFolder.Fd() >= 0 && MoveEntries(sourceFolder, targetFolder) ? 1 : 0;
}

void MergeDownloadedData(const DataFolders& folders) {
  // The data folder as the containment check finds it, held open; the waiting folder inside it only when it
  // is a folder of its own, not a link.
  const OpenFolder dataFolder(
      OpenContained(folders.gameFolder, folders.DataFolderStem(), O_RDONLY | O_DIRECTORY));
  if (dataFolder.Fd() < 0) return;
  {
    const OpenFolder waiting(openat(dataFolder.Fd(), kDownloadFolder, kFolderFlags));
    if (waiting.Fd() < 0) return;
    MoveEntries(waiting, dataFolder);
  }
  unlinkat(dataFolder.Fd(), kDownloadFolder, AT_REMOVEDIR);
}

void MergeDownloadedData() { MergeDownloadedData(CurrentDataFolders()); }
