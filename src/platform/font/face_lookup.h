#pragma once
// Face names to font files through fontconfig, with the game's private font files (opened by the caller)
// added for the run. A face that is not installed (the Windows faces games name, or any unknown one)
// resolves to IPA Gothic, so text always shows.

#include <string>

namespace platform {

// The family every unknown face falls back to (fonts-ipafont-gothic).
constexpr const char* FALLBACK_FONT_FAMILY = "IPAGothic";

struct FaceLocation {
  std::string file;    // empty when no font at all could be found
  int index = 0;       // face index inside a collection (.ttc)
  std::string family;  // the family found (the fallback's for an unknown face)
};

// Adds the open font file `fd` for the rest of the run and holds the descriptor until RemovePrivateFonts:
// fontconfig reads the file through "/proc/self/fd/N" (the name its faces then carry), never through a
// name that may lead elsewhere by the time it is read. Returns 1 on success, 0 when fontconfig refuses the
// file (the descriptor is closed then).
int AddPrivateFontDescriptor(int fd);

// Forgets every private font added so far and closes the descriptors held for them.
void RemovePrivateFonts();

// True when a font of that family (any of its localised names, case and blanks ignored) is installed or was
// added as a private font. The empty name is never installed.
bool IsFaceInstalled(const std::string& face);

// The font file of the face: the family itself when installed, else the fallback family, else whatever
// fontconfig matches for the name.
FaceLocation ResolveFace(const std::string& face);

}  // namespace platform
