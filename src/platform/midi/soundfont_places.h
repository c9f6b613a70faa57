#pragma once
// Where the MIDI player looks for a General MIDI soundfont.

#include <string>
#include <vector>

namespace platform {

// The soundfonts to try, in order: each path of `variable` (the value of SDL_SOUNDFONTS, a list separated by
// ":" or ";", empty entries left out; null when unset), then the distributions' usual files below `root`
// ("" for the system's own folders): /usr/share/sounds/sf2 (Debian, Ubuntu) and /usr/share/soundfonts
// (Fedora, Arch, openSUSE).
std::vector<std::string> SoundFontPlaces(const std::string& root, const char* variable);

// The soundfonts a value of SDL_SOUNDFONTS names, in order (none for null).
std::vector<std::string> SoundFontsNamed(const char* variable);

// The places for this system: its folders and SDL_SOUNDFONTS as the environment gives it.
std::vector<std::string> SystemSoundFontPlaces();

}  // namespace platform
