#pragma once
// Which folder holds the game: the folder named by the first command-line argument that is none of the
// tokens "Test_Of_Main", "-f" and "Use_Debug_Window" nor the data folder after "-f", else the executable's
// folder. When that argument names no folder (a mistyped name, a file), the game folder is missing and
// start-up reports it as typed; later arguments are left to the tokens' reading. Empty arguments name
// nothing and are passed over.

#include <string>
#include <vector>

struct GameFolderChoice {
  std::string folder;          // ends in "/"; empty when the folder named is missing
  std::string missing;         // the argument as typed, when it names no folder
  bool missingIsFile = false;  // ... but a file
};

// `args` are the command-line arguments without the program name.
GameFolderChoice ChooseGameFolder(const std::vector<std::string>& args, const std::string& exeFolder);

// The index in `args` of the argument that names the game folder; args.size() when none does.
size_t GameFolderArgument(const std::vector<std::string>& args);
