#pragma once
// Files reached beneath a held folder: the kernel resolves every name below the folder's descriptor, so a
// name, a link or a folder renamed meanwhile never leads outside it.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct HeldFolder;

// Opens `relative` ("/" separates; empty or "." is the folder itself) beneath the held folder `root` with
// `flags` (O_CLOEXEC added; `mode` for O_CREAT). Links are followed only while they stay beneath: a relative
// link whose every step stays below the folder, or an absolute link whose target lies under the folder's
// real path (recorded when it was opened) or under the path it was named by; the rest of the target is
// resolved beneath the folder's descriptor again.
// A link that climbs above the folder, any other absolute link, an absolute `relative` or a name holding a
// NUL byte is refused (-1, errno EXDEV or ENOENT). A name whose last part is empty or "." opens a folder only.
// Without O_PATH the open never blocks: a FIFO, device or socket is refused as missing (ENOENT), and what
// opens is a regular file, or a folder with O_DIRECTORY.
int OpenBeneath(const HeldFolder& root, std::string_view relative, int flags, mode_t mode = 0);

// The status of what `relative` names beneath `root`, links followed as OpenBeneath follows them.
bool StatBeneath(const HeldFolder& root, std::string_view relative, struct stat& st);

// The folder that holds `relative`'s last name, opened beneath `root` (O_RDONLY | O_DIRECTORY), and that
// name in `last`; -1 when the folder is missing, leads out, or the last name is empty, "." or "..".
int OpenParentBeneath(const HeldFolder& root, std::string_view relative, std::string& last);

// The names in the open folder `folder` (any descriptor of it, O_PATH too) in the order the system lists them,
// "." and ".." left out; false when it cannot be listed.
bool ListFolderAt(int folder, std::vector<std::string>& names);

// One step of a walk its caller keeps, in the open folder `folder` (any descriptor of it, O_PATH too); no
// link is followed. The status of the entry `name`:
bool LookAt(int folder, const std::string& name, struct stat& st);
// The folder `name` opened (O_PATH); -1 when it is missing, a link or no folder.
int OpenFolderAt(int folder, const std::string& name);
// The entry `name` opened with `flags` as OpenBeneath opens (never blocking; a FIFO, device or socket refused
// as missing); -1 with errno ELOOP when it is a link.
int OpenEntryAt(int folder, const std::string& name, int flags, mode_t mode = 0);

// Tests count the descriptors opened to resolve, list and open names: called after each (null in the
// runtime).
extern void (*gBeneathOpenWatch)();

// Tests resolve names by walking them one folder at a time, as on a kernel without openat2.
extern bool gBeneathWalkOnly;
