#pragma once
// The files of a download: the temporary file beside the target and its move over the target.

#include <string>
#include <string_view>

// Creates (or empties) `base` + "_tmp", else the first of "_tmp1" .. "_tmp9" that can be made, and answers
// its open descriptor with its name in `path`; -1 when none can be made. The name is opened in its folder,
// held open once it is found inside `gameFolder`, without following a link standing at the name, and only a
// plain file of its own is taken (not one that another name shares), so the bytes written never reach a
// file outside the game folder.
int CreateDownloadTempFile(const std::string& gameFolder, const std::string& base, std::string& path);

// The file is then finished by SyncAndClose and MoveOverTarget (files/replace_file.h).
