#pragma once
// The folder the game runs from (the game folder: the executable's folder, or the one named on the command
// line) and the base folder of a file operation.

#include <string>

// The game folder, ending in "/".
std::string GetExeFolder();
std::u16string GetExeFolderW();

// Kind 0 or 2: `folder` unchanged; kind 1: GetExeFolder(); any other kind: empty.
std::string GetBaseFolder(const std::string& folder, int kind);
