/*
 * Paints a grid of cells whose colours follow from their index alone, so a test can compute the
 * colour it expects.
 */
#include "support/cell_images.h"

#include <algorithm>
#include <cstddef>

namespace test {

uint32_t CellColour(int index) {
  // Index 0 gives 0x3580DA. The odd factors keep the first 256 indices distinct; index 256 repeats
  // index 0.
  const uint32_t i = uint32_t(index) + 1;
  return ((i * 53) % 256) << 16 | ((i * 97 + 31) % 256) << 8 | ((i * 151 + 67) % 256);
}

std::vector<uint8_t> CellImagePixels(int width, int height, int cellWidth, int cellHeight) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  const int columns = std::max(1, width / std::max(1, cellWidth));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = CellColour(y / std::max(1, cellHeight) * columns + x / std::max(1, cellWidth));
      uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
    }
  }
  return rgba;
}

}  // namespace test
