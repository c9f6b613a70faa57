#pragma once
// The files of a download: the temporary file beside the target and its move over the target.

#include <string>

// Creates the temporary file `leaf` + "_tmp" in the open folder `folder` (the target's, held beneath the game
// folder) and answers its descriptor with its name in `name`; -1 when none can be made. The file is locked
// (flock) through the descriptor, as replace_file.h's temporaries are: keep a copy of it open until the file
// is renamed or removed. Files left at "_tmp" .. "_tmp9" by copies that were killed, or anything else there
// that is no plain file, are removed first and the name made anew, never written through; a temporary that
// another copy holds is left alone. When the name cannot be made so, the first of "_tmp1" .. "_tmp9" that can
// is taken. A leaf too long for a name with these endings is cut to fit (at a whole UTF-8 character).
int CreateDownloadTempFile(int folder, const std::string& leaf, std::string& name);

// The file is then finished by SyncAndClose and MoveOverTargetAt (files/replace_file.h).
