#pragma once
// The files of a download: the temporary file beside the target and its move over the target.

#include <string>

// Creates the temporary file `leaf` + "_tmp" in the open folder `folder` (the target's, held beneath the game
// folder) and answers its descriptor with its name in `name`; -1 when none can be made. A file or link
// already at the name is removed first and the name made anew, never written through; when that fails,
// the first of "_tmp1" .. "_tmp9" that can be made that way is taken.
int CreateDownloadTempFile(int folder, const std::string& leaf, std::string& name);

// The file is then finished by SyncAndClose and MoveOverTargetAt (files/replace_file.h).
