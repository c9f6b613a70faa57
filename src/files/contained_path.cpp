#include "files/contained_path.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <vector>

#include "files/beneath.h"
#include "files/file_layer_paths.h"
#include "files/held_folder.h"
#include "files/replace_file.h"
#include "platform/open_regular.h"

namespace {

// The next name of `relative` from `pos` ("/" and "\" separate); `pos` moves past it.
std::string NextName(std::string_view relative, size_t& pos) {
  const size_t end = relative.find_first_of("/\\", pos);
  const size_t stop = end == std::string_view::npos ? relative.size() : end;
  std::string name(relative.substr(pos, stop - pos));
  pos = stop + 1;
  return name;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

using Visit = std::function<bool(int folder, const std::string& spelt, const std::string& name)>;

// The names of a game's name, "" and "." left out; false for a ".." among them.
bool SplitNames(std::string_view relative, std::vector<std::string>& names) {
  for (size_t pos = 0; pos <= relative.size();) {
    std::string name = NextName(relative, pos);
    if (name.empty() || name == ".") continue;
    if (name == "..") return false;
    names.push_back(std::move(name));
  }
  return true;
}

// One walk of a name beneath the held folder: each name looked at once in the folder the walk holds (its
// letter case matched there when the exact name is missing), each folder on the way opened once from the
// one before. A link met on the way is resolved beneath the held folder as a whole; false when it leads
// out or nowhere.
class NameWalk {
 public:
  NameWalk(HeldFolderRef root, std::vector<std::string> names) : names_(std::move(names)) {
    out_.folder = std::move(root);
  }

  bool Run(const Visit* visit);
  bool Stopped() const { return stopped_; }
  // The result, its relative path the names spelt as the walk found them.
  ContainedName Take() {
    out_.relative = std::move(path_);
    return std::move(out_);
  }

 private:
  int Here() const { return here_ ? here_->fd : out_.folder->fd; }
  bool Last(const std::string& name, const std::string& spelt, const struct stat& st);
  bool Enter(const std::string& spelt, struct stat& st);
  bool Step(const std::string& name);

  std::vector<std::string> names_;
  ContainedName out_;
  std::shared_ptr<const WalkFolder> here_;
  std::string path_;
  bool stopped_ = false;  // a visit ended the walk
};

// The last name: its status, a link followed beneath the held folder.
bool NameWalk::Last(const std::string& name, const std::string& spelt, const struct stat& st) {
  out_.parent = here_;
  out_.last = spelt.empty() ? name : spelt;
  path_ = Join(path_, out_.last);
  if (spelt.empty()) {
    out_.missing = true;
    return true;
  }
  out_.lastIsLink = S_ISLNK(st.st_mode);
  out_.status = st;
  // A link that leads nowhere would be followed by a create, so it counts as leaving.
  if (out_.lastIsLink && !StatBeneath(*out_.folder, path_, out_.status)) return false;
  out_.exists = true;
  return true;
}

// The walk's hold on the open folder `fd`; a refused allocation closes it before it goes on.
std::shared_ptr<const WalkFolder> HoldingFolder(int fd) {
  try {
    return std::make_shared<const WalkFolder>(fd);
  } catch (const std::bad_alloc&) {
    close(fd);
    throw;
  }
}

// Steps into the folder `spelt` (path_ already names it); false when it leads out. A name that is no folder
// leaves the rest missing.
bool NameWalk::Enter(const std::string& spelt, struct stat& st) {
  int next = -1;
  if (S_ISLNK(st.st_mode)) {
    next = OpenBeneath(*out_.folder, path_, O_PATH);
    if (next < 0) return false;
    if (fstat(next, &st) != 0 || !S_ISDIR(st.st_mode)) {
      close(next);
      next = -1;
    }
  } else if (S_ISDIR(st.st_mode)) {
    next = OpenFolderAt(Here(), spelt);
  }
  if (next < 0) {
    out_.missing = true;
    return true;
  }
  here_ = HoldingFolder(next);
  return true;
}

bool NameWalk::Run(const Visit* visit) {
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = names_[i];
    const bool last = i + 1 == names_.size();
    if (out_.missing) {
      path_ = Join(path_, name);
      continue;
    }
    if (visit && !last && (*visit)(Here(), path_, name)) {
      stopped_ = true;
      return true;
    }
    if (!last && Step(name)) continue;
    struct stat st;
    std::string spelt = LookAt(Here(), name, st) ? name : MatchNameInFolder(Here(), name, &st);
    if (last) return Last(name, spelt, st);
    if (spelt.empty()) {
      out_.missing = true;
      path_ = Join(path_, name);
      continue;
    }
    path_ = Join(path_, spelt);
    if (!Enter(spelt, st)) return false;
  }
  return true;
}

// A folder on the way entered by its exact name at once, as most are; false when that does not open it.
bool NameWalk::Step(const std::string& name) {
  const int next = OpenFolderAt(Here(), name);
  if (next < 0) return false;
  here_ = HoldingFolder(next);
  path_ = Join(path_, name);
  return true;
}

bool Refused(std::string_view relative) {
  return relative.find('\0') != std::string_view::npos ||
         (!relative.empty() && (relative[0] == '/' || relative[0] == '\\'));
}

}  // namespace

WalkFolder::~WalkFolder() {
  if (fd >= 0) close(fd);
}

bool HasParentStep(std::string_view name) {
  for (size_t pos = 0; pos <= name.size();) {
    if (NextName(name, pos) == "..") return true;
  }
  return false;
}

ContainedName ResolveContained(const std::string& gameFolder, std::string_view relative) {
  return WalkContainedFolders(gameFolder, relative, nullptr);
}

ContainedName WalkContainedFolders(const std::string& gameFolder, std::string_view relative,
                                   const Visit& visit) {
  std::vector<std::string> names;
  if (Refused(relative) || !SplitNames(relative, names)) return {};
  HeldFolderRef root = HeldFolderFor(gameFolder);
  if (!root) return {};
  NameWalk walk(std::move(root), std::move(names));
  if (!walk.Run(visit ? &visit : nullptr) || walk.Stopped()) return {};
  ContainedName out = walk.Take();
  // A name in folder form keeps a final "/": it then opens a folder there and never a file.
  if (NamesFolder(relative)) out.relative = out.relative.empty() ? "." : out.relative + "/";
  return out;
}

int OpenResolved(const ContainedName& name, int flags, mode_t mode) {
  if (!name) return -1;
  // The last name in the folder the walk holds; one swapped for a link since is resolved from the top.
  if (!name.last.empty() && !name.lastIsLink) {
    if (NamesFolder(name.relative)) flags |= O_DIRECTORY;
    const int fd = OpenEntryAt(name.ParentFd(), name.last, flags, mode);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
  }
  return OpenBeneath(*name.folder, name.relative, flags, mode);
}

int OpenContained(const std::string& gameFolder, std::string_view relative, int flags) {
  return OpenResolved(ResolveContained(gameFolder, relative), flags & ~O_CREAT);
}

bool StatContained(const std::string& gameFolder, std::string_view relative, struct stat& st) {
  const ContainedName name = ResolveContained(gameFolder, relative);
  if (!name || name.missing) return false;
  if (!name.exists) return StatBeneath(*name.folder, name.relative, st);
  if (NamesFolder(name.relative) && !S_ISDIR(name.status.st_mode)) return false;
  st = name.status;
  return true;
}

ContainedTarget::ContainedTarget(const std::string& gameFolder, std::string_view relative) {
  const ContainedName name = ResolveContained(gameFolder, relative);
  if (!name || NamesFolder(name.relative)) return;
  folder_ = OpenParentBeneath(*name.folder, name.relative, name_);
}

bool ContainedTarget::MakeFolder() const { return folder_ >= 0 && mkdirat(folder_, name_.c_str(), 0777) == 0; }

int ContainedTarget::Open(int flags, mode_t mode) const {
  return folder_ < 0 ? -1 : platform::OpenRegularAt(folder_, name_.c_str(), flags | O_NOFOLLOW, mode);
}

bool ContainedTarget::Remove() const { return folder_ >= 0 && RemoveAt(folder_, name_); }

ContainedTarget::~ContainedTarget() {
  if (folder_ >= 0) close(folder_);
}
