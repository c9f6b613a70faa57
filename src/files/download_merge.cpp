#include "files/download_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/game_file.h"
#include "files/path_case.h"
#include "files/replace_file.h"
#include "platform/open_regular.h"

namespace {

constexpr const char* kDownloadFolder = "_NetDownloadData";
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open folder, closed with its owner.
class OpenFolder {
 public:
  explicit OpenFolder(int fd) : fd_(fd) {}
  ~OpenFolder() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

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
bool CopyAcross(const OpenFolder& from, const std::string& name, const OpenFolder& to,
                const std::string& target) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeDescriptor(platform::OpenRegularAt(from.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW), bytes))
    return false;
  return ReplaceFileAt(to.Fd(), target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
         RemoveAt(from.Fd(), name);
}

// Moves the entries of the open folder `from` into the open folder `to`. Every name is taken relative to a
// held folder and no link is followed: a link among the entries is moved as the link itself, and a target
// entry that is a link (to a folder outside, say) is not merged into, so nothing lands outside the folder.
bool MoveEntries(const OpenFolder& from, const OpenFolder& to) {
  for (const std::string& name : EntryNames(from.Fd())) {
    if (name[0] == '.') continue;
    const std::string target = TargetName(to.Fd(), name);
    struct stat st;
    if (fstatat(from.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (mkdirat(to.Fd(), target.c_str(), 0777) != 0 && errno != EEXIST) return false;
      const OpenFolder source(openat(from.Fd(), name.c_str(), kFolderFlags));
      const OpenFolder destination(openat(to.Fd(), target.c_str(), kFolderFlags));
      if (source.Fd() < 0 || destination.Fd() < 0 || !MoveEntries(source, destination) ||
          unlinkat(from.Fd(), name.c_str(), AT_REMOVEDIR) != 0)
        return false;
    } else if (renameat(from.Fd(), name.c_str(), to.Fd(), target.c_str()) != 0) {
      if (errno != EXDEV || !S_ISREG(st.st_mode) || !CopyAcross(from, name, to, target)) return false;
    }
  }
  return true;
}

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
  const OpenFolder dataFolder(OpenContained(folders.gameFolder, folders.DataFolderStem(), O_RDONLY | O_DIRECTORY));
  if (dataFolder.Fd() < 0) return;
  {
    const OpenFolder waiting(openat(dataFolder.Fd(), kDownloadFolder, kFolderFlags));
    if (waiting.Fd() < 0) return;
    MoveEntries(waiting, dataFolder);
  }
  unlinkat(dataFolder.Fd(), kDownloadFolder, AT_REMOVEDIR);
}

void MergeDownloadedData() { MergeDownloadedData(CurrentDataFolders()); }
