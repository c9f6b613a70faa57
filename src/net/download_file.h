#pragma once
// The files of a download: the temporary file beside the target and its move over the target.

#include <string>
#include <string_view>

// Creates (or empties) `base` + "_tmp", else the first of "_tmp1" .. "_tmp9" that can be made, and answers
// its open descriptor with its name in `path`; -1 when none can be made.
int CreateDownloadTempFile(const std::string& base, std::string& path);

// Flushes the temporary file to disk, closes it and renames it over the target; false when a step fails
// (the target is then unchanged).
bool SyncAndClose(int fd);
bool MoveOverTarget(const std::string& temp, const std::string& target);
