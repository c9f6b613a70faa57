/*
 * Builds the ordered list of soundfont paths to try, those named in the environment ahead of the
 * usual system files; whether a file exists is not tested here.
 */
#include "platform/midi/soundfont_places.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {

std::vector<std::string> SoundFontsNamed(const char* variable) {
  std::vector<std::string> named;
  std::string_view rest = variable ? variable : "";
  while (!rest.empty()) {
    // Without a further separator the search gives npos, cut here to the length, so the last entry
    // is taken whole.
    const size_t end = std::min(rest.find_first_of(":;"), rest.size());
    if (end > 0) named.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return named;
}

std::vector<std::string> SoundFontPlaces(const std::string& root, const char* variable) {
  std::vector<std::string> places = SoundFontsNamed(variable);
  for (const char* file : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2",
                           "/usr/share/soundfonts/FluidR3_GM.sf2"})
    places.push_back(root + file);
  return places;
}

std::vector<std::string> SystemSoundFontPlaces() {
  return SoundFontPlaces("", std::getenv("SDL_SOUNDFONTS"));
}

}  // namespace platform
