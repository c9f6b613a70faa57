#include "text/private_fonts.h"

#include <fcntl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "files/contained_path.h"
#include "files/data_folders.h"
#include "files/path_case.h"
#include "platform/font/face_lookup.h"
#include "platform/log.h"
#include "state/startup_globals.h"

std::vector<std::string> ListPrivateFontNames(const std::string& gameFolder, const std::string& relative,
                                              const std::vector<std::string>& extensions) {
  std::vector<std::string> names;
  for (const std::string& extension : extensions) {
    for (std::string& name : ListFilesWithExtension(gameFolder, relative, extension)) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

std::vector<std::string> AddPrivateFontNames(const std::string& gameFolder, const std::string& relative,
                                             const std::vector<std::string>& names) {
  std::vector<std::string> added;
  const std::string folder = relative.empty() || relative.back() == '/' ? relative : relative + "/";
  for (const std::string& name : names) {
    // O_NOFOLLOW: a link, even to a font inside the folder, is not one of the game's font files.
    const int fd = OpenContained(gameFolder, folder + name, O_RDONLY | O_NOFOLLOW);
    if (fd >= 0 && platform::AddPrivateFontDescriptor(fd)) added.push_back(name);
  }
  return added;
}

namespace {

// Each font added holds a descriptor for the run. A game uses a few faces; this bound leaves most of a
// 1,024-descriptor limit (the usual soft limit, and the hard one on some systems) to saves, archives,
// sounds and the graphics driver.
constexpr size_t kHeldFontBound = 256;

// Keeps the first names of the two lists, the first list's before the second's, within the bound; the
// number of names left out.
size_t KeepWithinBound(std::vector<std::string>& first, std::vector<std::string>& second) {
  const size_t listed = first.size() + second.size();
  first.resize(std::min(first.size(), kHeldFontBound));
  second.resize(std::min(second.size(), kHeldFontBound - first.size()));
  return listed - first.size() - second.size();
}

}  // namespace

void AddGamePrivateFonts() {
  const DataFolders folders = CurrentDataFolders();
  const std::string data = folders.DataFolderBelowGame();
  std::vector<std::string> own = ListPrivateFontNames(folders.gameFolder, "", {".ttf", ".ttc", ".otf", ".fnt"});
  std::vector<std::string> inData = ListPrivateFontNames(folders.gameFolder, data, {".ttf", ".ttc"});
  if (const size_t leftOut = KeepWithinBound(own, inData)) {
    platform::LogNotice("fonts: the game has more than " + std::to_string(kHeldFontBound) + " font files; " +
                        std::to_string(leftOut) + " of them are left out");
  }
  gPrivateFonts = AddPrivateFontNames(folders.gameFolder, "", own);
  for (const std::string& name : AddPrivateFontNames(folders.gameFolder, data, inData)) {
    gPrivateFonts.push_back(folders.dataFolder + name);
  }
}

void RemoveGamePrivateFonts() {
  platform::RemovePrivateFonts();
  gPrivateFonts.clear();
}
