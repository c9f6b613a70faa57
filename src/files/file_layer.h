#pragma once
// The archive-aware file layer: every game file is opened by path, looked up first in the archives that
// stand for the folders along the path (Data.tarv for Data/, Data/BasicData.tarv for Data/BasicData/ ...)
// and then as a plain file, or the other way round with plain files first. Handles are index | 0xF0000000,
// 0 on failure. Opening and closing take one lock; reads, seeks and tells on a handle do not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/archive_listing.h"

constexpr uint32_t FILE_HANDLE_FLAG = 0xF0000000u;
constexpr int MAX_OPEN_FILES = 0x8000;

// Opens a file for reading (mode is accepted and ignored; asynchronous opens read synchronously).
uint32_t ArchiveFileOpen(std::string_view path, int mode = 0, bool async = false);
// Opens a file that a game names: as ArchiveFileOpen, but a path with a ".." step is refused, a plain file
// below the game folder must pass `ContainedPath` (files/contained_path.h), its descriptor checked, and so
// must an archive file below the game folder that the path leads into.
uint32_t ArchiveFileOpenContained(std::string_view path);
int ArchiveFileClose(uint32_t handle);                             // 0, or -1 for an unknown handle
int64_t ArchiveFileTell(uint32_t handle);                          // position, or -1
int ArchiveFileSeek(uint32_t handle, int64_t offset, int origin);  // 0, or -1
// Whole elements read, or -1 (unknown handle, unreadable data). An element size of 0, or a size x count
// that overflows, reads nothing and gives 0.
int64_t ArchiveFileRead(void* buffer, size_t elementSize, size_t count, uint32_t handle);
int ArchiveFileAtEnd(uint32_t handle);       // -1 when a read hit the end or the handle is unknown, else 0
int ArchiveFileIdle(uint32_t handle);        // 1, or -1 for an unknown handle
int ArchiveFileIsArchived(uint32_t handle);  // 1 archived, 0 plain, -1 unknown

// Listings: a find handle (never reused) with the first match in `data`, or -1. An archive below the game
// folder that leads out of it (see ArchiveFileOpenContained) lists nothing.
int ArchiveFindFirst(std::string_view pattern, FindData& data);
int ArchiveFindNext(int find, FindData& data);  // 0, or -1 at the end
int ArchiveFindClose(int find);                 // 0, or -1 for an unknown handle

// Settings.
void SetUseArchives(bool on);
void SetArchiveExt(std::string_view extension);          // 1 to 63 characters, else cleared ("DXA" is used)
void SetArchiveKeyString(const std::string* keyString);  // null: the default key string
void SetArchivePriority(bool plainFirst);
// The game folder: names below it are found without regard to case, relative paths start there.
void SetFileLayerGameFolder(const std::string& folder);

// The archive standing for a folder of `path` (one more reference to it) and the path inside it, in the
// archive's code page. 0, or -1 when no archive stands for the path. Archives stand only for folders below
// the game folder (below "/" when none is set): the first one looked for is the game folder's child along
// the path (<game>/Data.tarv), and nothing at or above the game folder is ever looked at.
int ResolveArchivePath(std::string_view path, int& archiveIndex, std::string& innerPath);

// Tests watch the archive candidates that the lookup looks at: called with each one's path before anything
// of it is looked at. Null in the runtime.
extern void (*gArchiveCandidateWatch)(const std::string& candidate);

// Opens the archive at `path` into memory, or adds a reference when it is open. 0 or -1 (also for a path
// that does not lie below the game folder, or leads out of it).
int PreloadArchive(std::string_view path, bool async = false);
// Takes one reference from the archive at `path` and closes unused archives. Always 0.
int ReleaseArchive(std::string_view path);

// The size of a file by path (open, seek to the end, tell, close); -1 when it does not open.
int64_t GetFileSizeByPath(std::string_view path);

// Closes every open file, listing and archive and returns the settings to their defaults.
void EndFileLayer();
