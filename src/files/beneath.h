#pragma once
// Files reached beneath a held folder: the kernel resolves every name below the folder's descriptor, so a
// name, a link or a folder renamed meanwhile never leads outside it.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Opens `relative` ("/" separates; empty or "." is the folder itself) beneath the open folder `root` with
// `flags` (O_CLOEXEC added; `mode` for O_CREAT). Links are followed only while they stay beneath: a relative
// link whose every step stays below `root`, or an absolute link whose target lies under `rootReal` (the
// folder's real path, recorded when it was opened; the rest of the target is resolved beneath `root` again).
// A link that climbs above the folder, any other absolute link, an absolute `relative` or a name holding a
// NUL byte is refused (-1, errno EXDEV or ENOENT). A name whose last part is empty or "." opens a folder only.
// Without O_PATH the open never blocks: a FIFO, device or socket is refused as missing (ENOENT), and what
// opens is a regular file, or a folder with O_DIRECTORY.
int OpenBeneath(int root, const std::string& rootReal, std::string_view relative, int flags, mode_t mode = 0);

// The status of what `relative` names beneath `root`, links followed as OpenBeneath follows them.
bool StatBeneath(int root, const std::string& rootReal, std::string_view relative, struct stat& st);

// The folder that holds `relative`'s last name, opened beneath `root` (O_RDONLY | O_DIRECTORY), and that
// name in `last`; -1 when the folder is missing, leads out, or the last name is empty, "." or "..".
int OpenParentBeneath(int root, const std::string& rootReal, std::string_view relative, std::string& last);

// The names in the open folder `folder` (any descriptor of it, O_PATH too) in the order the system lists them,
// "." and ".." left out; false when it cannot be listed.
bool ListFolderAt(int folder, std::vector<std::string>& names);

// Tests resolve names by walking them one folder at a time, as on a kernel without openat2.
extern bool gBeneathWalkOnly;
