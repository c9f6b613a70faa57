#include "files/preload_archives.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "files/contained_path.h"
#include "files/data_location.h"
#include "files/error_log.h"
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

// The archives to read in advance as the budget allows them, and whether they stand for the single archive
// beside the game (there is no other then).
struct Candidates {
  std::vector<std::string> paths;
  bool single = false;
};

Candidates ArchivesWithinBudget(const DataFolders& folders, const std::string& extension, int64_t budget) {
  Candidates found;
  const std::string below = folders.DataFolderBelowGame();
  std::string single;
  if (const int64_t size = FileSize(folders, ReplaceAll(below, "/", extension), single); size >= 0) {
    found.single = true;
    if (Fits(size, budget)) found.paths.push_back(single);
    return found;
  }
  for (const std::string& name : ListFilesWithExtension(folders.gameFolder, below, extension)) {
    std::string path;
    const int64_t size = FileSize(folders, below + name, path);
    if (!Fits(size, budget)) continue;
    budget -= size;
    found.paths.push_back(std::move(path));
  }
  return found;
}

// A preload is a cache: what memory is refused to is read from its file when needed, and the error log says
// so (a refusal of the line itself goes on to the run's out-of-memory ending).
void LogSkipped(const DataFolders& folders, const std::string& line) {
  AppendErrorLogIn(folders.gameFolder, "Preload: not enough memory " + line + " when needed.");
}

// Reads the archive at `path` into memory and lists it in `done`; refused memory skips it.
void PreloadOne(const DataFolders& folders, const std::string& path, const PreloadServices& services,
                std::vector<std::string>& done) {
  const size_t listed = done.size();
  try {
    done.push_back(path);  // listed before it is read, so that a refusal of the list leaves nothing read
    if (!services.preload(path)) done.pop_back();
  } catch (const std::bad_alloc&) {
    done.resize(listed);
    const std::string name = path.substr(std::min(folders.gameFolder.size(), path.size()));
    LogSkipped(folders, "to read " + name + " in advance; it is read from its file");
  }
}

}  // namespace

int64_t PreloadBudget(int64_t availableBytes) {
  if (availableBytes <= 0) return 0;
  return std::min<int64_t>(availableBytes / 10 * 6, PRELOAD_BUDGET_CAP);
}

std::vector<std::string> PreloadArchives(const DataFolders& folders, const std::string& extension,
                                         int64_t availableBytes, const PreloadServices& services) {
  std::vector<std::string> done;
  Candidates candidates;
  try {
    candidates = ArchivesWithinBudget(folders, extension, PreloadBudget(availableBytes));
  } catch (const std::bad_alloc&) {
    LogSkipped(folders, "to look for archives in " + folders.dataFolder + "; they are read from their files");
    return done;
  }
  for (const std::string& path : candidates.paths) {
    PreloadOne(folders, path, services, done);
    if (!candidates.single && services.pumpMessages && !services.pumpMessages()) break;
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
