#include "files/contained_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The name in `folder` (resolved beneath `root`) that stands for `name`: itself where an entry has that
// exact name, else one that differs only in letter case; empty when there is none.
std::string SpeltName(const HeldFolder& root, const std::string& folder, const std::string& name) {
  const int fd = OpenBeneath(root.fd, root.real, folder, O_PATH | O_DIRECTORY);
  if (fd < 0) return {};
  struct stat st;
  std::string spelt = fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? name : MatchNameInFolder(fd, name);
  close(fd);
  return spelt;
}

}  // namespace

bool HasParentStep(std::string_view name) {
  for (size_t pos = 0; pos <= name.size();) {
    if (NextName(name, pos) == "..") return true;
  }
  return false;
}

ContainedName ResolveContained(const std::string& gameFolder, std::string_view relative) {
  const HeldFolder& root = HeldFolderFor(gameFolder);
  if (root.fd < 0 || relative.find('\0') != std::string_view::npos ||
      (!relative.empty() && (relative[0] == '/' || relative[0] == '\\'))) {
    return {};
  }
  std::string path;
  bool existing = true;
  for (size_t pos = 0; pos <= relative.size();) {
    const std::string name = NextName(relative, pos);
    if (name.empty() || name == ".") continue;
    if (name == "..") return {};
    const std::string spelt = existing ? SpeltName(root, path, name) : std::string();
    existing = !spelt.empty();
    path = Join(path, existing ? spelt : name);
    // Each existing name, links followed, must resolve beneath the folder; a link that leads nowhere would
    // be followed by a create, so it counts as leaving.
    struct stat st;
    if (existing && !StatBeneath(root.fd, root.real, path, st)) return {};
  }
  // A name in folder form keeps a final "/": it then opens a folder there and never a file.
  if (NamesFolder(relative)) path += '/';
  return {&root, path};
}

int OpenResolved(const ContainedName& name, int flags, mode_t mode) {
  if (!name) return -1;
  return OpenBeneath(name.folder->fd, name.folder->real, name.relative, flags, mode);
}

int OpenContained(const std::string& gameFolder, std::string_view relative, int flags) {
  return OpenResolved(ResolveContained(gameFolder, relative), flags & ~O_CREAT);
}

bool StatContained(const std::string& gameFolder, std::string_view relative, struct stat& st) {
  const ContainedName name = ResolveContained(gameFolder, relative);
  return name && StatBeneath(name.folder->fd, name.folder->real, name.relative, st);
}

ContainedTarget::ContainedTarget(const std::string& gameFolder, std::string_view relative) {
  const ContainedName name = ResolveContained(gameFolder, relative);
  if (!name || NamesFolder(name.relative)) return;
  folder_ = OpenParentBeneath(name.folder->fd, name.folder->real, name.relative, name_);
}

bool ContainedTarget::MakeFolder() const { return folder_ >= 0 && mkdirat(folder_, name_.c_str(), 0777) == 0; }

int ContainedTarget::Open(int flags, mode_t mode) const {
  return folder_ < 0 ? -1 : platform::OpenRegularAt(folder_, name_.c_str(), flags | O_NOFOLLOW, mode);
}

bool ContainedTarget::Remove() const { return folder_ >= 0 && RemoveAt(folder_, name_); }

ContainedTarget::~ContainedTarget() {
  if (folder_ >= 0) close(folder_);
}
