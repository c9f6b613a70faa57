// Folder listings through the file layer: inside the archive that stands for the folder, else on disk.

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

#include "files/archive_table.h"
#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/held_folder.h"
#include "files/file_layer.h"
#include "files/file_layer_paths.h"
#include "files/file_layer_state.h"

namespace {

struct FindRecord {
  bool archived = false;
  int archiveIndex = -1;
  std::unique_ptr<ArchiveFindHandle> archiveFind;
  std::vector<FindData> plain;  // every match of a plain listing, taken in order
  size_t next = 0;
  bool foldersOnly = false;  // a pattern in folder form matches folders alone
};

std::map<int, std::unique_ptr<FindRecord>> gFinds;
int gLastFind = 0;

FindDateTime LocalTime(const struct timespec& t) {
  // Windows file time of the Unix time, so both listings fill the times the same way.
  const uint64_t fileTime = (uint64_t(t.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(t.tv_nsec) / 100;
  return FileTimeToLocal(fileTime);
}

// The status of the entry `name` of the listed folder `dir` (`where` beneath the game folder): an entry that
// is a link is followed only beneath the game folder; one that leads out is not listed.
bool EntryStatus(int dir, const char* name, const ContainedName& where, struct stat& st) {
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISLNK(st.st_mode)) return true;
  return StatBeneath(*where.folder, (where.relative == "." ? std::string() : where.relative) + name, st);
}

// Lists the matches of the absolute pattern `full` in its folder, opened beneath the game folder ("/" when
// none is set); a folder outside it lists nothing.
bool ListPlain(const std::string& full, FindRecord& record) {
  const size_t slash = full.rfind('/');
  const std::string name = full.substr(slash + 1);
  std::string root, relative;
  if (!NameBelowGameFolder(full.substr(0, slash + 1), root, relative)) return false;
  const ContainedName where = ResolveContained(root, relative);
  const int fd = OpenResolved(where, O_RDONLY | O_DIRECTORY);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) close(fd);
    return false;
  }
  while (dirent* e = readdir(dir)) {
    if (fnmatch(name.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    struct stat st;
    if (!EntryStatus(fd, e->d_name, where, st) || (record.foldersOnly && !S_ISDIR(st.st_mode))) continue;
    FindData data;
    data.name = e->d_name;
    data.folder = S_ISDIR(st.st_mode);
    data.size = data.folder ? 0 : uint64_t(st.st_size);
    data.creationTime = LocalTime(st.st_ctim);
    data.lastWriteTime = LocalTime(st.st_mtim);
    record.plain.push_back(std::move(data));
  }
  closedir(dir);
  return !record.plain.empty();
}

// The game folder itself (a pattern such as "." or "./"): one folder entry, read from the held folder, never
// looked for in the folder above it, which lies outside.
bool ListGameFolder(FindRecord& record) {
  const std::string& folder = GetFileLayerState().gameFolder;
  struct stat st;
  if (!StatGamePath(folder, st) || !S_ISDIR(st.st_mode)) return false;
  const std::string path = folder.substr(0, folder.size() - 1);
  FindData data;
  data.name = path.substr(path.rfind('/') + 1);
  data.folder = true;
  data.creationTime = LocalTime(st.st_ctim);
  data.lastWriteTime = LocalTime(st.st_mtim);
  record.plain.push_back(std::move(data));
  return true;
}

// The next match of an archive listing, passing over files when the pattern names folders alone; 0 or -1.
int NextArchived(FindRecord& record, FindData& data) {
  int result;
  do {
    result = FindNextInArchive(*record.archiveFind, data);
  } while (result == 0 && record.foldersOnly && !data.folder);
  return result;
}

bool ListArchived(const std::string& full, FindRecord& record, FindData& data) {
  int index = -1;
  std::string inner;
  if (ResolveArchivePathLocked(full, index, inner) != 0) return false;
  record.archived = true;
  record.archiveIndex = index;
  return WithArchiveReference(index, [&] {
    // Listed as a game's reads find files: an archive that leads out of the game folder shows nothing.
    PackedArchive* archive = ArchiveAt(index);
    if (archive && ArchiveContained(*archive)) record.archiveFind = FindFirstInArchive(*archive, inner, data);
    if (record.archiveFind && record.foldersOnly && !data.folder && NextArchived(record, data) != 0) {
      record.archiveFind.reset();
    }
    if (!record.archiveFind) ReleaseArchiveReference(index);
    return true;  // the archive stands for the folder: no plain listing, even when nothing matched
  });
}

}  // namespace

int ArchiveFindFirst(std::string_view pattern, FindData& data) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  StartFileLayerIfNeeded();
  auto record = std::make_unique<FindRecord>();
  // A pattern in folder form (Map/, Map\ or Map/.) matches the folder it names, never a file.
  std::string full = FileLayerFullPath(pattern);
  record->foldersOnly = full.size() > 1 && full.back() == '/';
  if (record->foldersOnly) full.pop_back();
  const std::string& gameFolder = GetFileLayerState().gameFolder;
  const bool wholeGameFolder = record->foldersOnly && gameFolder.size() > 1 && full + "/" == gameFolder;
  if (!wholeGameFolder && GetFileLayerState().useArchives && ListArchived(full, *record, data)) {
    if (!record->archiveFind) return -1;
  } else {
    if (!(wholeGameFolder ? ListGameFolder(*record) : ListPlain(full, *record))) return -1;
    data = record->plain[0];
    record->next = 1;
  }
  const int index = record->archived ? record->archiveIndex : -1;
  return WithArchiveReference(index, [&] {
    gFinds[++gLastFind] = std::move(record);
    return gLastFind;
  });
}

int ArchiveFindNext(int find, FindData& data) {
  FindRecord* record;
  {
    std::lock_guard<std::mutex> lock(FileLayerLock());
    auto it = gFinds.find(find);
    if (it == gFinds.end()) return -1;
    record = it->second.get();
  }
  if (record->archived) return NextArchived(*record, data);
  if (record->next >= record->plain.size()) return -1;
  data = record->plain[record->next++];
  return 0;
}

int ArchiveFindClose(int find) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  auto it = gFinds.find(find);
  if (it == gFinds.end()) return -1;
  if (it->second->archived) ReleaseArchiveReference(it->second->archiveIndex);
  gFinds.erase(it);
  return 0;
}

void CloseAllFinds() {
  for (auto& [id, record] : gFinds) {
    if (record->archived) ReleaseArchiveReference(record->archiveIndex);
  }
  gFinds.clear();
}
