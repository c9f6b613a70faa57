#include "authoring/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "authoring/write_file.h"
#include "files/owned_descriptor.h"

namespace authoring {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Calls `visit(name, type)` for each entry of the open folder `fd` but "." and "..", read into a buffer on
// the stack; -1 (errno set) when the folder cannot be read. An entry's type is looked up where the file
// system does not give it.
template <class Visit>
int ForEachEntry(int fd, Visit visit) {
  alignas(dirent64) char buffer[4096];
  for (ssize_t size; (size = getdents64(fd, buffer, sizeof buffer)) != 0;) {
    if (size < 0) return -1;
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      unsigned char type = entry->d_type;
      struct stat st;
      if (type == DT_UNKNOWN && fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      visit(name, type);
    }
  }
  return 0;
}

// Removes everything inside the open folder `fd` and closes it. Entries are read again from the start until
// a pass removes none, since removing entries while reading the folder may skip some.
void RemoveContents(int fd) {
  for (bool removed = true; removed;) {
    removed = false;
    lseek(fd, 0, SEEK_SET);
    ForEachEntry(fd, [&](const char* name, unsigned char) {
      if (unlinkat(fd, name, 0) != 0) {
        const int child = openat(fd, name, kFolderFlags);
        if (child < 0) return;
        RemoveContents(child);
        if (unlinkat(fd, name, AT_REMOVEDIR) != 0) return;
      }
      removed = true;
    });
  }
  close(fd);
}

void AddFilesBelow(int fd, const std::string& shown, const std::string& prefix,
                   std::vector<std::string>& files) {
  const OwnedDescriptor folder(fd);
  const int listed = ForEachEntry(fd, [&](const char* name, unsigned char type) {
    if (type == DT_REG) files.push_back(prefix + name);
    if (type != DT_DIR) return;
    const std::string inner = prefix + name + "/";  // made before the folder is open, which the call owns
    const int child = openat(fd, name, kFolderFlags);
    const int error = errno;
    if (child < 0) test::ThrowFileError("cannot open the folder", shown + inner, error);
    AddFilesBelow(child, shown, inner, files);
  });
  const int error = errno;
  if (listed != 0) test::ThrowFileError("cannot list the folder", shown + prefix, error);
}

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

void MakeFolders(const std::string& path) {
  std::string prefix;
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    prefix.assign(path, 0, at);
    if (prefix.back() == '/') continue;  // "//" in the path
    if (mkdir(prefix.c_str(), 0777) == 0) continue;
    const int error = errno;
    struct stat st;
    if (error == EEXIST && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    test::ThrowFileError("cannot make the folder", prefix, error == EEXIST ? ENOTDIR : error);
  }
}

std::vector<std::string> FilesBelow(const std::string& folder) {
  const std::string shown = WithSlash(folder);
  const int fd = open(shown.c_str(), kFolderFlags);
  if (fd < 0) test::ThrowFileError("cannot open the folder", shown, errno);
  std::vector<std::string> files;
  AddFilesBelow(fd, shown, "", files);
  return files;
}

void CopyFilesBelow(const std::string& source, const std::string& target) {
  const std::string from = WithSlash(source), to = WithSlash(target);
  for (const std::string& file : FilesBelow(from))
    test::WriteWholeFile(to + file, test::ReadWholeFile(from + file));
}

bool RemoveTree(const std::string& path) { return RemoveTreeAt(AT_FDCWD, path.c_str()); }

bool RemoveTreeAt(int folder, const char* name) {
  const int fd = openat(folder, name, kFolderFlags);
  if (fd < 0) return unlinkat(folder, name, 0) == 0 || errno == ENOENT;
  RemoveContents(fd);
  return unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

}  // namespace authoring
