#pragma once
// The game folder is opened once, at start-up, and held to the end: every game file is reached beneath that
// descriptor (files/beneath.h), so renaming the folder, or swapping it or a folder in it for a link, after
// start-up sends nothing elsewhere. Its real path is recorded then, and used only as text.

#include <string>

struct HeldFolder {
  int fd = -1;
  std::string real;  // the real path when it was opened (read through /proc; empty without it)
};

// Opens `folder` (a path of this system, as the player named it) and holds it as the game folder. False when
// it cannot be opened as a folder.
bool HoldGameFolder(const std::string& folder);

// The held folder that `folder` names ("/" when empty; a final "/" or not). Once the game folder is held, only
// it is known: any other folder gives fd -1. Before that (tools and tests that set no game folder), a folder
// is opened the first time it is named and held from then on.
const HeldFolder& HeldFolderFor(const std::string& folder);

// The game folder as text: its real path when it was opened (the path as given where /proc could not tell),
// without a final "/"; empty when none is held.
std::string HeldGameFolderText();

// The game folder's descriptor, -1 when none is held.
int GameFolderDescriptor();

// Closes every held folder (the end of the file layer; tests start from none).
void ReleaseHeldFolders();
