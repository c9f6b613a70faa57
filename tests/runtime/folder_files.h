#pragma once
// What the end-of-run tests compare: the files of a folder with their bytes, and how often a text appears.

#include <map>
#include <string>

#include "authoring/temp_game_folder.h"

namespace test {

// Every file of `folder` (relative to the game folder) with its bytes; a folder as "<folder>".
std::map<std::string, std::string> FolderFiles(const TempGameFolder& game, const std::string& folder);

// How often `part` appears in `text`, overlapping ones counted.
size_t Occurrences(const std::string& text, const std::string& part);

}  // namespace test
