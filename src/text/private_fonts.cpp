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
#include "platform/system/descriptor_limit.h"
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
                                             const std::vector<std::string>& names, size_t bound,
                                             size_t* tried) {
  std::vector<std::string> added;
  const std::string folder = relative.empty() || relative.back() == '/' ? relative : relative + "/";
  size_t looked = 0;
  for (; looked < names.size() && added.size() < bound; ++looked) {
    // O_NOFOLLOW: a link, even to a font inside the folder, is not one of the game's font files.
    const int fd = OpenContained(gameFolder, folder + names[looked], O_RDONLY | O_NOFOLLOW);
    if (fd >= 0 && platform::AddPrivateFontDescriptor(fd)) added.push_back(names[looked]);
  }
  if (tried) *tried = looked;
  return added;
}

namespace {

// Each font added holds a descriptor for the run. A game uses a few faces: at most this many are held, and no
// more than the descriptor limit in force leaves beyond the reserve, which keeps room for saves, archives,
// sounds and the graphics and sound drivers.
constexpr size_t kHeldFontBound = 256;
constexpr long kReservedDescriptors = 64;

size_t HeldFontBound() {
  const long left = platform::DescriptorsLeft();
  if (left < 0) return kHeldFontBound;  // the limit cannot be read: only the bound holds
  return size_t(std::clamp<long>(left - kReservedDescriptors, 0, long{kHeldFontBound}));
}

}  // namespace

void AddGamePrivateFonts() {
  const DataFolders folders = CurrentDataFolders();
  const std::string data = folders.DataFolderBelowGame();
  const std::vector<std::string> own =
      ListPrivateFontNames(folders.gameFolder, "", {".ttf", ".ttc", ".otf", ".fnt"});
  const std::vector<std::string> inData = ListPrivateFontNames(folders.gameFolder, data, {".ttf", ".ttc"});
  const size_t bound = HeldFontBound();
  size_t triedOwn = 0, triedInData = 0;
  gPrivateFonts = AddPrivateFontNames(folders.gameFolder, "", own, bound, &triedOwn);
  for (const std::string& name :
       AddPrivateFontNames(folders.gameFolder, data, inData, bound - gPrivateFonts.size(), &triedInData)) {
    gPrivateFonts.push_back(folders.dataFolder + name);
  }
  if (const size_t leftOut = own.size() + inData.size() - triedOwn - triedInData) {
    platform::LogNotice("fonts: the game has more font files than the " + std::to_string(bound) +
                        " it can hold open; " + std::to_string(leftOut) + " of them are left out");
  }
}

void RemoveGamePrivateFonts() {
  platform::RemovePrivateFonts();
  gPrivateFonts.clear();
}
