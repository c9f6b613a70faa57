#pragma once
// The executable's location.

#include <string>

namespace platform {

std::string GetExecutablePath();    // absolute path of the running program
std::string GetExecutableFolder();  // its folder, ending in "/"

}  // namespace platform
