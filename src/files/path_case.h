#pragma once
// Games are made on a system whose file names ignore letter case: find the file a path names whatever the
// case of its letters.

#include <string>
#include <string_view>
#include <vector>

// True when the two texts are equal with ASCII letters compared without case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// The names of the files and folders in the folder `relative` below `gameFolder` (letter case ignored) whose
// names end in `extension` (letter case ignored) and are longer than it, in name order. The folder is listed
// only where the containment check lets it be opened (files/contained_path.h): none that leads out.
std::vector<std::string> ListFilesWithExtension(const std::string& gameFolder, std::string_view relative,
                                                const std::string& extension);
