#pragma once
// After the kit has started, archives are read into memory in advance while they fit a memory budget.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/data_folders.h"

constexpr int64_t PRELOAD_BUDGET_CAP = 3145728000;  // bytes
constexpr int64_t PRELOAD_FILE_LIMIT = 134217728;   // an archive of 128 MiB or more is never preloaded

struct PreloadServices {
  std::function<bool(const std::string& path)> preload;  // reads the archive into memory; true on success
  // The window's pending messages, after each archive; false ends the preload (the run is to end).
  std::function<bool()> pumpMessages;
};

// 60 % of the available memory, at most PRELOAD_BUDGET_CAP.
int64_t PreloadBudget(int64_t availableBytes);

// The single archive beside the game when it exists (and nothing else), otherwise the archives of the data
// folder in name order, each when its size is above 0, below PRELOAD_FILE_LIMIT and below the budget left,
// until the message pump answers false. Returns the paths preloaded. The preload is a cache: an archive whose
// preload is refused memory is skipped (read from its file when needed), with a line in the game folder's
// error log, and so are all when the archives cannot be looked for.
std::vector<std::string> PreloadArchives(const DataFolders& folders, const std::string& extension,
                                         int64_t availableBytes, const PreloadServices& services);

// Start-up: the archives of CurrentDataFolders() with gArchiveExtension, within the memory the system has
// available, through the file layer, until the run is asked to end (a quit signal, the window closed);
// gPreloadedArchives lists them. At shutdown they are released.
void PreloadGameArchives();
void ReleasePreloadedArchives();
