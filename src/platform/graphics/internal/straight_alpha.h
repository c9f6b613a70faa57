#pragma once
// Colours stored multiplied by their alpha (a TIFF's associated alpha) made straight, as a picture's pixels
// are.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::graphics {

// Colour `c` stored multiplied by alpha `a` (both of `max` levels) divided by it, rounded (at most `max`);
// alpha 0 gives 0.
inline uint32_t StraightColour(uint32_t c, uint32_t a, uint32_t max) {
  return a == 0 ? 0 : uint32_t(std::min<uint64_t>(max, (uint64_t(c) * max + a / 2) / a));
}

// Divides each RGBA pixel's colours by its alpha.
inline void MakeAlphaStraight(std::vector<uint8_t>* rgba) {
  for (size_t i = 0; i + 4 <= rgba->size(); i += 4) {
    uint8_t* p = rgba->data() + i;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(StraightColour(p[c], p[3], 255));
  }
}

}  // namespace platform::graphics
