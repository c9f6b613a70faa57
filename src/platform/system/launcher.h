#pragma once
// Starting other programs: the desktop's opener for files and URLs, and a new copy of this program. A
// started program inherits descriptors 0, 1 and 2 only, and the environment the player started this program
// with (platform/system/library_environment.h), not the settings the runtime made for its libraries.

#include <string>
#include <vector>

namespace platform {

// Starts a program with arguments and does not wait for it; `program` without "/" is looked up in PATH.
// Returns false when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& args);

// Opens a file or URL with the desktop's opener (xdg-open unless replaced).
bool OpenWithDesktop(const std::string& pathOrUrl);
// Replaces the opener program (tests); an empty name restores xdg-open.
void SetDesktopOpener(const std::string& program);

// Starts a new copy of this program with the arguments (no shell); the caller then ends this one. The open
// descriptor `inherit` (unless -1) stays open in the new copy under the same number; the new copy closes it
// once it holds what it names. `inheritName`, the name the player gave what the descriptor is open on,
// reaches the new copy as HandedOverName().
bool StartNewInstance(const std::vector<std::string>& args, int inherit = -1,
                      const std::string& inheritName = {});
// The name handed over with a descriptor by the copy that started this one; empty when none was. It travels
// in the new copy's environment; the programs a copy starts never get it.
std::string HandedOverName();
// Replaces what StartNewInstance does (tests); null restores it.
using InstanceLauncher = bool (*)(const std::vector<std::string>& args, const std::string& inheritName);
void SetInstanceLauncher(InstanceLauncher launcher);

}  // namespace platform
