/*
 * Snapshots a folder into a map that can be compared as a whole, and counts occurrences of a text.
 */
#include "folder_files.h"

#include <filesystem>

namespace test {

std::map<std::string, std::string> FolderFiles(const TempGameFolder& game, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.PathOf(folder))) {
    // ReadFile takes paths relative to the game folder.
    const std::string relative = entry.path().string().substr(game.Path().size());
    files[relative] = entry.is_regular_file() ? game.ReadFile(relative) : "<folder>";
  }
  return files;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Advancing by one finds "aa" twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace test
