#pragma once
// State shared by the file layer's parts: settings, the last archive found and the one lock.

#include <sys/stat.h>

#include <mutex>
#include <string>

struct PackedArchive;
struct ContainedName;

struct FileLayerState {
  bool useArchives = false;
  std::string extension;  // without the dot; empty means "DXA"
  bool plainFirst = false;
  std::string gameFolder;  // absolute, ending in "/"; empty when not set
  // The last archive found: the upper-cased folder it stands for, its table key and real path, its index.
  std::string lastPrefix;
  std::string lastArchiveKey;
  std::string lastArchivePath;
  int lastIndex = -1;
  bool started = false;
};

FileLayerState& GetFileLayerState();
std::mutex& FileLayerLock();
// On the first open: sweep unused archives.
void StartFileLayerIfNeeded();
// The resolution of a path under the lock (ResolveArchivePath without taking it). When no archive stands for
// it and `walked` is given, the path as the search walked it beneath the game folder lands there (empty when
// the search did not walk it), so that the plain file is opened without walking it again.
int ResolveArchivePathLocked(std::string_view path, int& archiveIndex, std::string& innerPath,
                             ContainedName* walked = nullptr);
// Whether a file that a game names may be read from, or listed in, `archive`: an archive below the game
// folder that passes `ContainedPath` (one that is a link leading out, or lies behind one, is refused whatever
// the letter case), never one at or above the game folder.
bool ArchiveContained(const PackedArchive& archive);
// The absolute path of `path` against the game folder (which it keeps as it is).
std::string FileLayerFullPath(std::string_view path);
// The folder that a game's name `path` is checked against (the game folder; "/" when none is set) and the
// name below it: the rest of a path that begins with the folder, or a relative path as it is. False when
// `path` is absolute elsewhere or climbs with "..": such a name is never opened.
bool NameBelowGameFolder(std::string_view path, std::string& folder, std::string& relative);
// Opens or looks at the absolute or game-relative `path` below the game folder ("/" when none is set) as
// OpenContained does; -1 or false for a path outside it.
int OpenGamePath(std::string_view path, int flags);
bool StatGamePath(std::string_view path, struct stat& st);
// Closing everything at the end of the file layer.
void CloseAllOpenFiles();
void CloseAllFinds();
