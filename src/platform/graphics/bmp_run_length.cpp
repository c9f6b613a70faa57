#include "platform/graphics/internal/bmp_run_length.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/graphics/internal/partial_rows.h"
#include "platform/graphics/internal/row_growth.h"

namespace platform::graphics {
namespace {

// The palette after the header: the header's count of colours used (all the depth allows when 0 or more),
// no more than the entries before the pixel data; entries of blue, green, red and a byte left unused, kept
// as opaque RGBA.
struct Palette {
  std::array<uint8_t, 256 * 4> rgba{};
  uint32_t count = 0;
};

bool ReadPalette(const uint8_t* data, size_t size, const BmpLayout& layout, Palette* palette) {
  const size_t at = 14 + size_t(layout.headerSize);
  uint32_t count = layout.headerSize >= 36 ? Le32(data + 46) : 0;
  const uint32_t most = 1u << layout.bits;
  if (count == 0 || count > most) count = most;
  if (layout.pixelsAt >= at) count = std::min<uint32_t>(count, uint32_t((layout.pixelsAt - at) / 4));
  if (at > size || count > (size - at) / 4) return false;
  for (uint32_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c)
      palette->rgba[i * 4 + size_t(c)] = c == 3 ? 255 : data[at + i * 4 + size_t(2 - c)];
  palette->count = count;
  return true;
}

// Where the codes put their pixels: rows in the file's order (row 0 the bottom one), grown as the codes
// reach them.
class RunWriter {
 public:
  RunWriter(const BmpLayout& layout, const Palette& palette, std::vector<uint8_t>* rgba)
      : w_(uint32_t(layout.width)), h_(uint32_t(layout.height)), palette_(palette), rgba_(rgba) {}

  uint32_t x = 0, y = 0;

  // How many of `n` pixels from x on land in the current row (those past its end are dropped, as every
  // reader clips a run that covers a row's padding), the row made room for; -1 after the last row.
  int64_t Room(uint32_t n) {
    if (y >= h_) return -1;
    GrowToRows(rgba_, y + 1, h_, size_t(w_) * 4);
    return std::min(n, w_ - x);
  }
  // Writes the pixel of palette `index` at x (in a row made room for) and steps on; false for an index past
  // the palette.
  bool Put(uint32_t index) {
    if (index >= palette_.count) return false;
    std::memcpy(rgba_->data() + (size_t(y) * w_ + x++) * 4, palette_.rgba.data() + index * 4, 4);
    return true;
  }
  bool EndOfLine() {
    if (y >= h_) return false;
    x = 0, ++y;
    return true;
  }
  bool Delta(uint32_t dx, uint32_t dy) {
    if (dx > w_ - x || y + dy >= h_) return false;
    x += dx, y += dy;
    return true;
  }
  // The rows the codes have passed or filled to their end.
  uint32_t RowsWritten() const { return y >= h_ ? h_ : y + (x == w_ ? 1 : 0); }

 private:
  uint32_t w_, h_;
  const Palette& palette_;
  std::vector<uint8_t>* rgba_;
};

// Index `i` of a run's pixels: the byte itself (8 bits), or its high and low halves by turns (4 bits).
uint32_t RunIndex(uint8_t value, uint32_t i, int bits) {
  return bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 15u);
}

// Follows the codes from the pixel data to the end of the bitmap; false for damage. Data that ends without
// the end code is shown as far as its codes wrote when that is at least half of the rows.
bool FollowCodes(const uint8_t* data, size_t size, const BmpLayout& layout, RunWriter& to) {
  const int bits = layout.bits;
  for (size_t p = layout.pixelsAt;;) {
    if (p > size || size - p < 2) return EnoughRowsToShow(to.RowsWritten(), layout.height);
    const uint32_t count = data[p], value = data[p + 1];
    p += 2;
    if (count > 0) {  // a run of `count` pixels
      const int64_t room = to.Room(count);
      if (room < 0) return false;
      for (uint32_t i = 0; i < room; ++i)
        if (!to.Put(RunIndex(uint8_t(value), i, bits))) return false;
    } else if (value == 0) {
      if (!to.EndOfLine()) return false;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (size - p < 2 || !to.Delta(data[p], data[p + 1])) return false;
      p += 2;
    } else {  // `value` pixels as they stand, padded to a whole number of 16-bit words
      const size_t bytes = bits == 8 ? value : (value + 1) / 2;
      const int64_t room = size - p < bytes ? -1 : to.Room(value);
      if (room < 0) return false;
      for (uint32_t i = 0; i < room; ++i)
        if (!to.Put(RunIndex(data[p + (bits == 8 ? i : i / 2)], i, bits))) return false;
      p += (bytes + 1) / 2 * 2;
    }
  }
}

}  // namespace

bool DecodeRunLengthBmp(const uint8_t* data, size_t size, const BmpLayout& layout, DecodedImage* out) {
  Palette palette;
  if (!ReadPalette(data, size, layout, &palette)) return false;
  RunWriter writer(layout, palette, &out->rgba);
  if (!FollowCodes(data, size, layout, writer)) {
    out->rgba = {};
    return false;
  }
  const size_t w = size_t(layout.width), h = size_t(layout.height), rowBytes = w * 4;
  out->rgba.resize(h * rowBytes);
  for (size_t y = 0; y < h / 2; ++y) {  // bottom row first in the file, top row first in the picture
    uint8_t* row = out->rgba.data() + y * rowBytes;
    std::swap_ranges(row, row + rowBytes, out->rgba.data() + (h - 1 - y) * rowBytes);
  }
  out->width = layout.width;
  out->height = layout.height;
  return true;
}

}  // namespace platform::graphics
