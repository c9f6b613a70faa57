#include "text/private_fonts.h"

#include <fcntl.h>

#include <utility>

#include "files/contained_path.h"
#include "files/data_folders.h"
#include "files/path_case.h"
#include "platform/font/face_lookup.h"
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

void AddGamePrivateFonts() {
  const DataFolders folders = CurrentDataFolders();
  gPrivateFonts = AddPrivateFontNames(
      folders.gameFolder, "", ListPrivateFontNames(folders.gameFolder, "", {".ttf", ".ttc", ".otf", ".fnt"}));
  const std::string data = folders.DataFolderBelowGame();
  for (const std::string& name : AddPrivateFontNames(
           folders.gameFolder, data, ListPrivateFontNames(folders.gameFolder, data, {".ttf", ".ttc"}))) {
    gPrivateFonts.push_back(folders.dataFolder + name);
  }
}

void RemoveGamePrivateFonts() {
  platform::RemovePrivateFonts();
  gPrivateFonts.clear();
}
