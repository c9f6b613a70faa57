#pragma once
// The files of a download: the temporary file beside the target and its move over the target.

#include <string>
#include <string_view>

// Creates (or empties) `base` + "_tmp", else the first of "_tmp1" .. "_tmp9" that can be made, and answers
// its open descriptor with its name in `path`; -1 when none can be made.
int CreateDownloadTempFile(const std::string& base, std::string& path);

// The file is then finished by SyncAndClose and MoveOverTarget (files/replace_file.h).
