#pragma once
// The game's private font files: the font files directly in the game folder and in its data folder, added
// for the run. A name listed is opened once, inside the game folder and without following a link or
// waiting on a FIFO, device or socket (what was a plain file when listed may be any of those when opened);
// the font library reads the file through the descriptor held for the run, never by the game's file name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The names in the folder `relative` below `gameFolder` ("" for the game folder itself) that end in one of
// the extensions (letter case ignored), one extension after the other and in name order within each.
std::vector<std::string> ListPrivateFontNames(const std::string& gameFolder, const std::string& relative,
                                              const std::vector<std::string>& extensions);

// Adds each of `names` in the folder `relative` below `gameFolder` that opens as a regular file (no link)
// inside the game folder and is a font the font library reads, until `bound` are added (a name that fails
// counts for nothing). Returns the names added, in order; `tried` (when given) receives how many names were
// looked at.
std::vector<std::string> AddPrivateFontNames(const std::string& gameFolder, const std::string& relative,
                                             const std::vector<std::string>& names, size_t bound = SIZE_MAX,
                                             size_t* tried = nullptr);

// Start-up: gPrivateFonts = the game folder's "*.ttf", "*.ttc", "*.otf" and "*.fnt" files, then the data
// folder's "*.ttf" and "*.ttc" files (recorded as gDataFolder + name). Each font holds a descriptor for the
// run, so at most 256 are added, and no more than the descriptor limit in force leaves beyond a reserve of 64
// for saves, archives, sounds and the drivers; one line on standard error counts the names left out.
void AddGamePrivateFonts();

// The end of the run: every private font removed, its descriptor closed, gPrivateFonts emptied.
void RemoveGamePrivateFonts();
