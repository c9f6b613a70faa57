#pragma once
// The game folder is opened once, at start-up, and held to the end: every game file is reached beneath that
// descriptor (files/beneath.h), so renaming the folder, or swapping it or a folder in it for a link, after
// start-up sends nothing elsewhere. Its real path is recorded then, and used only as text.
//
// A held folder is shared: whoever resolves beneath it keeps a reference for as long as it does, so the
// descriptor stays open (and its number is never reused) while the table lets the folder go.

#include <memory>
#include <string>

struct HeldFolder {
  HeldFolder(int descriptor, std::string realPath, std::string givenPath)
      : fd(descriptor), real(std::move(realPath)), given(std::move(givenPath)) {}
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  const int fd;
  const std::string real;   // the real path when it was opened (read through /proc; empty without it)
  // The path as it was named, made absolute and cleaned as the shell's `cd` cleans it (".", "//" and ".."
  // taken by the text), without a final "/"; the real path where that spelling leads elsewhere.
  const std::string given;
};
using HeldFolderRef = std::shared_ptr<const HeldFolder>;

// Opens `folder` (a path of this system, as the player named it, made absolute) and holds it as the game
// folder. False when it cannot be opened as a folder. `givenAs`, when it is an absolute path, is recorded as
// the path the folder was named by instead of `folder`: a restart opens the folder by the descriptor it was
// handed and names it as the player did.
bool HoldGameFolder(const std::string& folder, const std::string& givenAs = {});

// The held folder that `folder` names ("/" when empty; a final "/" or not; its real path or the path it was
// named by), or null. Once the game folder is held, only it is known. Before that (tools and tests that set
// no game folder), a folder is opened the first time it is named and held from then on.
HeldFolderRef HeldFolderFor(const std::string& folder);

// The game folder as text: its real path when it was opened (the path as given where /proc could not tell),
// without a final "/"; empty when none is held.
std::string HeldGameFolderText();

// The path the game folder was named by (HeldFolder::given); empty when none is held.
std::string GameFolderAsGiven();

// The game folder's descriptor, -1 when none is held (valid while it is held).
int GameFolderDescriptor();

// Lets every held folder go (the end of the file layer; tests start from none): each closes once its last
// user is done with it.
void ReleaseHeldFolders();
