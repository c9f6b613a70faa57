#pragma once
// Which folder holds the game: the executable's folder, or the first command-line argument that names an
// existing folder. The argument after a "-f" token names the data folder and is never the game folder.

#include <string>
#include <vector>

// `args` are the command-line arguments without the program name. The result ends in "/".
std::string FindGameFolder(const std::vector<std::string>& args, const std::string& exeFolder);
