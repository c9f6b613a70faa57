#pragma once
// Face names to font files through fontconfig, with the game's private font files added for the run.
// A face that is not installed (the Windows faces games name, or any unknown one) resolves to IPA Gothic,
// so text always shows.

#include <string>
#include <vector>

namespace platform {

// The family every unknown face falls back to (fonts-ipafont-gothic).
constexpr const char* FALLBACK_FONT_FAMILY = "IPAGothic";

struct FaceLocation {
  std::string file;    // empty when no font at all could be found
  int index = 0;       // face index inside a collection (.ttc)
  std::string family;  // the family found (the fallback's for an unknown face)
};

// Adds one font file for the rest of the run. Returns 1 on success, 0 when fontconfig refuses it.
int AddPrivateFontFile(const std::string& path);

// Adds every regular file (never a link) directly in the folder whose name ends in one of the extensions
// (compared without regard to case), one extension after the other and names in sorted order within one
// extension. Returns the names of the files added, relative to the folder.
std::vector<std::string> AddPrivateFontFiles(const std::string& folder, const std::vector<std::string>& extensions);

// Forgets every private font file added so far.
void RemovePrivateFonts();

// True when a font of that family (any of its localised names, case and blanks ignored) is installed or was
// added as a private font. The empty name is never installed.
bool IsFaceInstalled(const std::string& face);

// The font file of the face: the family itself when installed, else the fallback family, else whatever
// fontconfig matches for the name.
FaceLocation ResolveFace(const std::string& face);

}  // namespace platform
