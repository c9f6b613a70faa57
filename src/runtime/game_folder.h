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
  int error = 0;               // the errno of the look that did not find it
};

// `args` are the command-line arguments without the program name.
GameFolderChoice ChooseGameFolder(const std::vector<std::string>& args, const std::string& exeFolder);

// The index of the argument that names the game folder; args.size() when none does.
size_t GameFolderWord(const std::vector<std::string>& args);
// The arguments with `folder` as the game folder's word (put first when none named one).
std::vector<std::string> WithGameFolder(std::vector<std::string> args, const std::string& folder);

// A restart names the new copy's folder "/proc/self/fd/N" by the descriptor N it hands over. Once the folder
// is held (`held`, its own descriptor), N is closed: it would stay open for the whole run, one more at each
// restart. Nothing is closed for another word, or an N that is not that same folder.
void CloseHandedOverFolder(const std::vector<std::string>& args, int held);

// The player's spelling of the game folder that a restart handed over with the descriptor N (platform's
// HandedOverName), when the game folder's word is "/proc/self/fd/N" and N is open on a folder; empty
// otherwise. The new copy holds the folder by N and names it so, as the copy before did.
std::string HandedOverSpelling(const std::vector<std::string>& args);
