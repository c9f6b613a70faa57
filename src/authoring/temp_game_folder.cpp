#include "authoring/temp_game_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "authoring/write_file.h"

namespace fs = std::filesystem;

namespace test {
namespace {

// Removes everything inside the open folder `fd` and closes it. Allocates nothing, so that a folder made
// before memory ran out still goes. Entries are read again from the start until a pass removes none, since
// removing entries while reading the folder may skip some.
void RemoveContents(int fd) {
  for (bool removed = true; removed;) {
    removed = false;
    lseek(fd, 0, SEEK_SET);
    alignas(dirent64) char buffer[4096];
    for (ssize_t size; (size = getdents64(fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < size;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (unlinkat(fd, name, 0) != 0) {
          const int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (child < 0) continue;
          RemoveContents(child);
          if (unlinkat(fd, name, AT_REMOVEDIR) != 0) continue;
        }
        removed = true;
      }
    }
  }
  close(fd);
}

}  // namespace

// The whole path is made before the folder, so nothing that can fail follows its creation.
TempGameFolder::TempGameFolder() {
  std::string path = (fs::temp_directory_path() / "zere-test-XXXXXX/").string();
  path.back() = '\0';  // the template ends before the separator
  if (!mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
  path.back() = '/';
  path_ = std::move(path);
}

TempGameFolder::~TempGameFolder() {
  const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) RemoveContents(fd);
  rmdir(path_.c_str());
}

std::string TempGameFolder::PathOf(std::string_view relative) const { return path_ + std::string(relative); }

void TempGameFolder::MakeFolder(std::string_view relative) const { fs::create_directories(PathOf(relative)); }

std::string TempGameFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
  std::string full = PathOf(relative);
  WriteWholeFile(full, bytes);
  return full;
}

std::string TempGameFolder::WriteFile(std::string_view relative, const std::vector<uint8_t>& bytes) const {
  std::string full = PathOf(relative);
  WriteWholeFile(full, bytes);
  return full;
}

bool TempGameFolder::Exists(std::string_view relative) const { return fs::exists(PathOf(relative)); }

std::string TempGameFolder::ReadFile(std::string_view relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test
