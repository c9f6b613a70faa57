/*
 * Loads the whole XWD file into memory and computes pixels from its header fields, so ReadScreen
 * must have succeeded before Pixel is called.
 */
#include "support/xvfb_screen.h"

#include <fstream>
#include <iterator>

namespace test {

bool XvfbScreen::ReadScreen() {
  std::ifstream in(screenFile_, std::ios::binary);
  screen_.assign(std::istreambuf_iterator<char>(in), {});
  return screen_.size() > 100;
}

uint32_t XvfbScreen::Pixel(int x, int y) const {
  // Pixels follow the header and a colour table of 12-byte entries; rows are stepped by the
  // header's bytes per line, which may include padding.
  const size_t at = Field(0) + Field(19) * 12 + size_t(y) * Field(12) + size_t(x) * (Field(11) / 8);
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b)
    v |= uint32_t(uint8_t(screen_[at + size_t(b)])) << (Field(7) == 0 ? 8 * b : 24 - 8 * b);
  // Shifting by the mask's trailing zeros brings a channel down to bit 0: mask 0xFF00 shifts by 8.
  auto channel = [v](uint32_t mask) { return (v & mask) >> __builtin_ctz(mask); };
  return channel(Field(14)) << 16 | channel(Field(15)) << 8 | channel(Field(16));
}

uint32_t XvfbScreen::Field(int index) const {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v = v << 8 | uint8_t(screen_[size_t(index) * 4 + size_t(b)]);
  return v;
}

}  // namespace test
