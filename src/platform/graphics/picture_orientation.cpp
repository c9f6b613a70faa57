#include "platform/graphics/internal/picture_orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::graphics {
namespace {

uint32_t PixelAt(const std::vector<uint8_t>& rgba, size_t i) {
  uint32_t pixel;
  std::memcpy(&pixel, rgba.data() + i * 4, 4);
  return pixel;
}

void SetPixel(std::vector<uint8_t>* rgba, size_t i, uint32_t pixel) {
  std::memcpy(rgba->data() + i * 4, &pixel, 4);
}

// Column x becomes column width - 1 - x.
void Mirror(std::vector<uint8_t>* rgba, size_t width, size_t height) {
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0, row = y * width; x < width / 2; ++x) {
      const uint32_t left = PixelAt(*rgba, row + x);
      SetPixel(rgba, row + x, PixelAt(*rgba, row + width - 1 - x));
      SetPixel(rgba, row + width - 1 - x, left);
    }
}

// Row r, column c becomes row c, column r, in place: the pixel at r x width + c moves to c x height + r,
// which is its index times `height` modulo the pixels less one; each cycle of moves is followed once.
void Transpose(std::vector<uint8_t>* rgba, size_t width, size_t height) {
  const size_t n = width * height;
  std::vector<bool> moved(n);
  for (size_t start = 1; start + 1 < n; ++start) {
    if (moved[start]) continue;
    uint32_t carried = PixelAt(*rgba, start);
    size_t i = start;
    do {
      const size_t to = i * height % (n - 1);
      const uint32_t displaced = PixelAt(*rgba, to);
      SetPixel(rgba, to, carried);
      carried = displaced;
      moved[to] = true;
      i = to;
    } while (i != start);
  }
}

}  // namespace

void TurnUpsideDown(std::vector<uint8_t>* rgba, size_t width, size_t height) {
  const size_t rowBytes = width * 4;
  for (size_t y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba->begin() + long(y * rowBytes), rgba->begin() + long((y + 1) * rowBytes),
                     rgba->begin() + long((height - 1 - y) * rowBytes));
}

void OrientPicture(uint16_t orientation, std::vector<uint8_t>* rgba, uint32_t* width, uint32_t* height) {
  if (orientation < 2 || orientation > 8) return;
  // Where stored row r, column c is shown: 2 (w-1-c, r), 3 (w-1-c, h-1-r), 4 (c, h-1-r), 5 (r, c),
  // 6 (h-1-r, c), 7 (h-1-r, w-1-c), 8 (r, w-1-c), as x and y.
  const bool mirror = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool upsideDown = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  if (mirror) Mirror(rgba, *width, *height);
  if (upsideDown) TurnUpsideDown(rgba, *width, *height);
  if (orientation >= 5) {
    Transpose(rgba, *width, *height);
    std::swap(*width, *height);
  }
}

}  // namespace platform::graphics
