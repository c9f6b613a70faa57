#pragma once
// Colours stored multiplied by their alpha (a TIFF's associated alpha) made straight, as a picture's pixels
// are.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::graphics {

// Divides each RGBA pixel's colours by its alpha, rounded (at most 255); alpha 0 gives colour 0.
inline void MakeAlphaStraight(std::vector<uint8_t>* rgba) {
  for (size_t i = 0; i + 4 <= rgba->size(); i += 4) {
    uint8_t* p = rgba->data() + i;
    const unsigned a = p[3];
    for (int c = 0; c < 3; ++c) p[c] = a == 0 ? 0 : uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
  }
}

}  // namespace platform::graphics
