#pragma once
// Which folder holds the game: the executable's folder, or the folder named by the first command-line
// argument that looks like a path (holds a "/") or names an existing folder. When that argument names no
// folder, the game folder is missing and start-up reports it. The argument after a "-f" token names the data
// folder and is never the game folder.

#include <string>
#include <vector>

struct GameFolderChoice {
  std::string folder;          // ends in "/"; empty when the folder named is missing
  std::string missing;         // the argument as typed, when it names no folder
  bool missingIsFile = false;  // ... but a file
};

// `args` are the command-line arguments without the program name.
GameFolderChoice ChooseGameFolder(const std::vector<std::string>& args, const std::string& exeFolder);
