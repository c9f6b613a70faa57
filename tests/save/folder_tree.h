#pragma once
// Every file below a folder with its bytes (folders marked), to show that nothing there changed.

#include <filesystem>
#include <map>
#include <string>

#include "authoring/temp_game_folder.h"

namespace test {

inline std::map<std::string, std::string> FolderTree(const TempGameFolder& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
    const std::string relative = fs::relative(entry.path(), folder.Path()).string();
    tree[relative] = entry.is_regular_file() ? folder.ReadFile(relative) : "(folder)";
  }
  return tree;
}

}  // namespace test
