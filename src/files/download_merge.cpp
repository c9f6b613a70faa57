#include "files/download_merge.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "files/path_case.h"

namespace {

constexpr const char* kDownloadFolder = "_NetDownloadData";

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MoveFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec && unlink(from.c_str()) == 0;
}

// The entry of `folder` that `name` stands for: an existing one whose name differs only in letter case is
// merged into (game files are looked up without case, so a second spelling beside it would shadow or be
// shadowed); otherwise `name` itself.
std::string TargetEntry(const std::string& folder, const std::string& name) {
  return ResolvePathCase(folder + name);
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
  }
  return names;
}

}  // namespace

int MoveFolderTree(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return 0;
  std::string from = source.back() == '/' ? source : source + "/";
  std::string to = target.back() == '/' ? target : target + "/";
  if (!IsFolder(from) || EqualsIgnoringCase(from, to)) return 0;
  // A target inside the source would move the tree into itself without end.
  if (to.size() > from.size() && EqualsIgnoringCase(to.substr(0, from.size()), from)) return 0;
  if (mkdir(to.c_str(), 0777) != 0 && !IsFolder(to)) return 0;
  for (const std::string& name : EntryNames(from)) {
    std::string entry = from + name;
    std::string destination = TargetEntry(to, name);
    struct stat st;
    if (lstat(entry.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) {
      if (!MoveFolderTree(entry, destination) || rmdir(entry.c_str()) != 0) return 0;
    } else if (!MoveFile(entry, destination)) {
      return 0;
    }
  }
  return 1;
}

void MergeDownloadedData(const DataFolders& folders) {
  std::string data = folders.DataPath();
  std::string waiting = data + kDownloadFolder;
  if (!IsFolder(waiting + "/")) return;
  MoveFolderTree(waiting, data.substr(0, data.size() - 1));
  rmdir(waiting.c_str());
}

void MergeDownloadedData() { MergeDownloadedData(CurrentDataFolders()); }
