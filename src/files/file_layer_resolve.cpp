// Settings of the file layer, the archive lookup along a path, and preloading.

#include <sys/stat.h>

#include <algorithm>

#include "files/archive_reader.h"
#include "files/archive_table.h"
#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/file_layer.h"
#include "files/file_layer_paths.h"
#include "files/file_layer_state.h"
#include "files/file_stream.h"
#include "files/held_folder.h"
#include "files/iconv_core.h"
#include "platform/never_destroyed.h"

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return StatGamePath(path, st) && S_ISREG(st.st_mode);
}

// Converts the inner path to the archive's code page.
int InnerPathFor(int index, const std::string& inner, std::string& out) {
  PackedArchive* archive = ArchiveAt(index);
  if (!archive || !ConvertUtf8ToCodePage(archive->codePage, inner, out)) {
    ReleaseArchiveReference(index);
    return -1;
  }
  return 0;
}

// Where the archive at the absolute `full` lies on disk, checked before anything of it is opened: below the
// game folder where the containment check lets it (letter case resolved), so an archive that leads out is
// not there. At or above the game folder there is none: others may write there (a shared folder), and an
// archive there would stand for the game's own folders. With no game folder set, `full` as it is.
std::string ArchiveDiskPath(const std::string& gameFolder, const std::string& full) {
  if (gameFolder.empty()) return full;
  if (full.size() <= gameFolder.size() || full.compare(0, gameFolder.size(), gameFolder) != 0) return {};
  const ContainedName name = ResolveContained(gameFolder, std::string_view(full).substr(gameFolder.size()));
  return name ? gameFolder + name.relative : std::string();
}

// The archive found for the folder `prefix` of `full` (its length `end`) at `real`: opened or reused and
// remembered as the last one found; -2 when it does not open (the next candidate is tried), -1 when its inner
// path cannot be converted.
int TakeArchive(const std::string& full, size_t end, const std::string& candidate, const std::string& real,
                int& archiveIndex, std::string& innerPath) {
  FileLayerState& s = GetFileLayerState();
  ArchiveOpenRequest request;
  request.keyPath = UpperAscii(candidate);
  request.openPath = real;
  const int index = OpenOrReuseArchive(request);
  if (index < 0) return -2;
  return WithArchiveReference(index, [&] {
    s.lastPrefix = UpperAscii(full.substr(0, end));
    s.lastArchiveKey = request.keyPath;
    s.lastArchivePath = real;
    s.lastIndex = index;
    archiveIndex = index;
    return InnerPathFor(index, full.substr(end + 1), innerPath);
  });
}

// With no game folder (tools and tests that read by path): every folder along the path below "/", shortest
// first; the file name itself, and the folder that a path in folder form names, are never tried.
int FindArchiveByText(const std::string& full, const std::string& extension, int& archiveIndex,
                      std::string& innerPath) {
  for (size_t end = full.find('/', 1); end != std::string::npos && end + 1 < full.size();
       end = full.find('/', end + 1)) {
    const std::string candidate = full.substr(0, end) + "." + extension;
    if (gArchiveCandidateWatch) gArchiveCandidateWatch(candidate);
    if (!IsRegularFile(candidate)) continue;
    const int taken = TakeArchive(full, end, candidate, candidate, archiveIndex, innerPath);
    if (taken != -2) return taken;
  }
  return -1;
}

// The archive named `leaf` in the open `folder` (`spelt` beneath the game folder) where one is there: its
// path, a link followed only beneath the game folder; empty when there is none. Most folders hold none: their
// listing, while it may be trusted, says so at once.
std::string ArchiveInFolder(int folder, const std::string& spelt, const std::string& leaf) {
  struct stat st;
  std::string real = MatchNameInFolder(folder, leaf, &st);
  if (real.empty()) return {};
  real = GetFileLayerState().gameFolder + (spelt.empty() ? real : spelt + "/" + real);
  if (S_ISLNK(st.st_mode) && !StatGamePath(real, st)) return {};
  return S_ISREG(st.st_mode) ? real : std::string();
}

// The archive standing for a folder of `full` below the game folder: the path walked once beneath it, each
// candidate looked at in the folder the walk holds (its letter case matched there), shortest first. When none
// stands for it, the walk's result goes to `walked`.
int FindArchiveBeneath(const std::string& full, const std::string& extension, int& archiveIndex,
                       std::string& innerPath, ContainedName* walked) {
  const std::string& gameFolder = GetFileLayerState().gameFolder;
  std::string given = gameFolder;
  int result = -1;
  const auto visit = [&](int folder, const std::string& spelt, const std::string& name) {
    given += name;
    const size_t end = given.size();
    const std::string candidate = given + "." + extension;
    given += '/';
    if (gArchiveCandidateWatch) gArchiveCandidateWatch(candidate);
    const std::string real = ArchiveInFolder(folder, spelt, name + "." + extension);
    if (real.empty()) return false;
    result = TakeArchive(full, end, candidate, real, archiveIndex, innerPath);
    if (result != -2) return true;
    result = -1;
    return false;
  };
  ContainedName path =
      WalkContainedFolders(gameFolder, std::string_view(full).substr(gameFolder.size()), visit);
  if (walked && result != 0) *walked = std::move(path);
  return result;
}

}  // namespace

// Neither is ever destroyed: a thread still at work at exit finds them, not freed memory.
FileLayerState& GetFileLayerState() {
  static platform::NeverDestroyed<FileLayerState> state;
  return state.Get();
}

std::mutex& FileLayerLock() {
  static platform::NeverDestroyed<std::mutex> lock;
  return lock.Get();
}

void StartFileLayerIfNeeded() {
  FileLayerState& s = GetFileLayerState();
  if (s.started) return;
  s.started = true;
  CloseUnusedArchives(false);
}

std::string FileLayerFullPath(std::string_view path) {
  const std::string& folder = GetFileLayerState().gameFolder;
  // The game folder is the player's, kept as it is; only the names below it are a game's.
  if (!folder.empty() && path.compare(0, folder.size(), folder) == 0) {
    return MakeFullPath(path.substr(folder.size()), folder);
  }
  return MakeFullPath(path, folder);
}

bool NameBelowGameFolder(std::string_view path, std::string& folder, std::string& relative) {
  folder = GetFileLayerState().gameFolder;
  if (folder.empty()) {
    // No game folder (tools and tests that read files by path): the whole file system is the folder.
    folder = "/";
    relative = FileLayerFullPath(path).substr(1);
    return !HasParentStep(path);
  }
  if (path.compare(0, folder.size(), folder) == 0) {
    path.remove_prefix(folder.size());
    path.remove_prefix(std::min(path.find_first_not_of('/'), path.size()));
  } else if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    return false;
  }
  relative = path;
  return !HasParentStep(relative);
}

int ResolveArchivePathLocked(std::string_view path, int& archiveIndex, std::string& innerPath,
                             ContainedName* walked) {
  FileLayerState& s = GetFileLayerState();
  const std::string full = FileLayerFullPath(path);
  // Archives stand only for folders below the game folder (below "/" when none is set).
  const std::string root = s.gameFolder.empty() ? "/" : s.gameFolder;
  if (full.compare(0, root.size(), root) != 0) return -1;
  const std::string upper = UpperAscii(full);
  if (s.lastIndex >= 0 && upper.size() > s.lastPrefix.size() + 1 &&
      upper.compare(0, s.lastPrefix.size(), s.lastPrefix) == 0 && upper[s.lastPrefix.size()] == '/') {
    ArchiveOpenRequest request;
    request.keyPath = s.lastArchiveKey;
    request.openPath = s.lastArchivePath;
    request.hint = s.lastIndex;
    const int index = OpenOrReuseArchive(request);
    if (index < 0) return -1;
    archiveIndex = index;
    return WithArchiveReference(
        index, [&] { return InnerPathFor(index, full.substr(s.lastPrefix.size() + 1), innerPath); });
  }
  const std::string extension = s.extension.empty() ? "DXA" : s.extension;
  if (s.gameFolder.empty()) return FindArchiveByText(full, extension, archiveIndex, innerPath);
  return FindArchiveBeneath(full, extension, archiveIndex, innerPath, walked);
}

void (*gArchiveCandidateWatch)(const std::string& candidate) = nullptr;

bool ArchiveContained(const PackedArchive& archive) {
  const std::string& folder = GetFileLayerState().gameFolder;
  return folder.empty() || !ArchiveDiskPath(folder, archive.path).empty();
}

int ResolveArchivePath(std::string_view path, int& archiveIndex, std::string& innerPath) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  return ResolveArchivePathLocked(path, archiveIndex, innerPath);
}

void SetUseArchives(bool on) {
  GetFileLayerState().useArchives = on;
  // The platform's loaders read through the file layer, unless a caller installed an opener of its own.
  const platform::FileOpener current = platform::GetFileOpener();
  if (!current || current == &OpenFileStream) platform::SetFileOpener(&OpenFileStream);
}

// The last archive found stood for the old extension or key; the next lookup searches again.
static void ForgetLastArchive(FileLayerState& s) {
  s.lastPrefix.clear();
  s.lastIndex = -1;
}

void SetArchiveExt(std::string_view extension) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  FileLayerState& s = GetFileLayerState();
  s.extension = extension.size() >= 1 && extension.size() <= 63 ? std::string(extension) : "";
  ForgetLastArchive(s);
}

void SetArchiveKeyString(const std::string* keyString) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  SetArchiveTableKeyString(keyString);
  ForgetLastArchive(GetFileLayerState());
}

void SetArchivePriority(bool plainFirst) { GetFileLayerState().plainFirst = plainFirst; }

void SetFileLayerGameFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  FileLayerState& s = GetFileLayerState();
  // The player's folder as given: "\" and ".." are names of this system's folders, not a game's.
  s.gameFolder = folder.empty() ? "" : MakeFullPath("", folder) + "/";
  if (s.gameFolder == "//") s.gameFolder = "/";
  // The last archive found may lie at or above the new folder.
  ForgetLastArchive(s);
}

int PreloadArchive(std::string_view path, bool async) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  const std::string full = FileLayerFullPath(path);
  ArchiveOpenRequest request;
  request.keyPath = UpperAscii(full);
  request.openPath = ArchiveDiskPath(GetFileLayerState().gameFolder, full);
  if (request.openPath.empty()) return -1;
  request.intoMemory = true;
  request.async = async;
  return OpenOrReuseArchive(request) >= 0 ? 0 : -1;
}

int ReleaseArchive(std::string_view path) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  const int index = FindArchiveByPath(UpperAscii(FileLayerFullPath(path)));
  if (index >= 0) ReleaseArchiveReference(index);
  CloseUnusedArchives(false);
  return 0;
}

void EndFileLayer() {
  CloseAllFinds();
  std::lock_guard<std::mutex> lock(FileLayerLock());
  CloseAllOpenFiles();
  CloseUnusedArchives(true);
  SetArchiveTableKeyString(nullptr);
  GetFileLayerState() = FileLayerState{};
  ReleaseHeldFolders();
  if (platform::GetFileOpener() == &OpenFileStream) platform::SetFileOpener(nullptr);
}
