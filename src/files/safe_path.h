#pragma once
// Checks on the paths that games give event commands, and creation of the folders on such a path.

#include <string>
#include <string_view>

// False for a path that could leave the game folder: a leading "/" or "\", "//" or "\\" at the start, ".."
// after the first character, ":", "%", "./" or ".\", with `strict` >= 1 also "../" and "..\", and any path
// that `ContainedPath` refuses (a link leading out of the game folder, whatever the case of its name).
bool IsSafeRelativePath(std::string_view path, int strict);
bool IsSafeRelativePathIn(const std::string& gameFolder, std::string_view path, int strict);

// Creates the folders of `path` ("\" and "/" both separate) under `baseFolder` and returns the path's last
// component (normally a file name). Existing folders are used whatever the case of their letters. A path
// holding ":\" or one that `ContainedPath` refuses creates nothing and gives an empty result. Never changes
// the current folder. `error`, when given, receives the errno of the first folder that could not be made (0
// when every folder is there).
std::string CreatePathFolders(std::string_view path, std::string_view baseFolder, int* error = nullptr);
