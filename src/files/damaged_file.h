#pragma once
// A data or save file whose checksum fails: it is renamed out of the way, reported, and the program ends.

#include <string>

// Moves `path` (letter case ignored, "\" separating too) to its name + `suffix`, adding one "x" at a time
// while a file of the new name exists; never overwrites. Only a file below the game folder (GetExeFolder) is
// moved, within its own folder, and not through a link that leads out of the game folder. Returns the new
// name, or an empty text when the file could not be moved at all (outside, any other failure, or too many
// names taken).
std::string RenameDamagedFile(const std::string& path, const std::string& suffix = ".broken");

// Renames the file, reports it (through the runtime's error report, or a message box when that shows nothing)
// and ends the process with exit code 1.
[[noreturn]] void HandleDamagedFile(const std::string& path);
