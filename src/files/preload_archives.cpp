#include "files/preload_archives.h"

#include <sys/stat.h>

#include <algorithm>

#include "files/contained_path.h"
#include "files/data_location.h"
#include "files/file_layer.h"
#include "files/path_case.h"
#include "files/text_utils.h"
#include "platform/platform.h"
#include "platform/system/memory.h"
#include "state/startup_globals.h"

namespace {

// Where the regular file `relative` below the game folder lies, and its size; -1 when it is missing or
// leads out of the game folder (an archive there is never read).
int64_t FileSize(const DataFolders& folders, const std::string& relative, std::string& path) {
  const ContainedName name = ResolveContained(folders.gameFolder, relative);
  struct stat st;
  if (!name || !StatContained(folders.gameFolder, name.relative, st) || !S_ISREG(st.st_mode)) return -1;
  path = folders.gameFolder + name.relative;
  return int64_t(st.st_size);
}

bool Fits(int64_t size, int64_t budget) { return size > 0 && size < PRELOAD_FILE_LIMIT && size < budget; }

}  // namespace

int64_t PreloadBudget(int64_t availableBytes) {
  if (availableBytes <= 0) return 0;
  return std::min<int64_t>(availableBytes / 10 * 6, PRELOAD_BUDGET_CAP);
}

std::vector<std::string> PreloadArchives(const DataFolders& folders, const std::string& extension,
                                         int64_t availableBytes, const PreloadServices& services) {
  std::vector<std::string> done;
  int64_t budget = PreloadBudget(availableBytes);
  const std::string below = folders.DataFolderBelowGame();
  std::string single;
  int64_t size = FileSize(folders, ReplaceAll(below, "/", extension), single);
  if (size >= 0) {
    if (Fits(size, budget) && services.preload(single)) done.push_back(single);
    return done;
  }
  for (const std::string& name : ListFilesWithExtension(folders.gameFolder, below, extension)) {
    std::string path;
    size = FileSize(folders, below + name, path);
    if (!Fits(size, budget)) continue;
    budget -= size;
    if (services.preload(path)) done.push_back(path);
    if (services.pumpMessages && !services.pumpMessages()) break;
  }
  return done;
}

void PreloadGameArchives() {
  gPreloadedArchives.clear();
  platform::MemoryStatus memory;
  if (!platform::GetMemoryStatus(&memory)) return;
  PreloadServices services{[](const std::string& path) { return PreloadArchive(path) == 0; },
                           [] { return platform::ProcessMessages(); }};
  gPreloadedArchives =
      PreloadArchives(CurrentDataFolders(), gArchiveExtension, memory.availableBytes, services);
}

void ReleasePreloadedArchives() {
  for (const std::string& path : gPreloadedArchives) ReleaseArchive(path);
  gPreloadedArchives.clear();
}
