/*
 * Decodes uncompressed BMP pixels of 16, 24 or 32 bits through one bit mask per channel.
 * IsMaskedBmp decides whether a file is of this kind and fills in the masks, from fixed defaults
 * or from the file; DecodeMaskedBmp then builds a Channel from each mask and writes RGBA rows, top
 * row first.
 */
#include "platform/graphics/internal/bmp_masked_pixels.h"

#include <bit>
#include <vector>

namespace platform::graphics {
namespace {

constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// One channel's mask: the value it holds and its scaling to 8 bits (a table for masks of up to 16 bits).
struct Channel {
  uint32_t mask = 0, max = 0;
  int shift = 0;
  std::vector<uint8_t> levels;

  // Mask 0x03E0 gives shift 5 and max 31, so its table has 32 entries.
  explicit Channel(uint32_t m)
      : mask(m), max(m ? m >> std::countr_zero(m) : 0), shift(m ? std::countr_zero(m) : 0) {
    if (max > 0 && max <= 0xFFFF)
      for (uint32_t v = 0; v <= max; ++v) levels.push_back(Scale(v));
  }
  // Rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The product needs 64 bits for wide
  // masks, and max must not be 0, which is why the decoder tests the mask before calling Of.
  uint8_t Scale(uint32_t v) const { return uint8_t((uint64_t(v) * 255 + max / 2) / max); }
  uint8_t Of(uint32_t pixel) const {
    const uint32_t v = (pixel & mask) >> shift;
    return levels.empty() ? Scale(v) : levels[v];
  }
};

}  // namespace

bool IsMaskedBmp(const uint8_t* data, size_t size, const BmpLayout& layout, BmpMasks* masks) {
  const int bits = layout.bits;
  const uint32_t header = layout.headerSize;
  if (layout.compression == BI_RGB) {
    if (bits == 16)
      *masks = {{0x7C00, 0x03E0, 0x001F, 0}};
    else if (bits == 24 || bits == 32)
      *masks = {{0xFF0000, 0xFF00, 0xFF, bits == 32 ? 0xFF000000u : 0}};
    return bits == 16 || bits == 24 || bits == 32;
  }
  // Bit fields: Windows headers only (an OS/2 header's compression 3 is another coding).
  const bool fields = layout.compression == BI_BITFIELDS || layout.compression == BI_ALPHABITFIELDS;
  if (!fields || (bits != 16 && bits != 32) || header < 40 || header == 64) return false;
  // The masks start at offset 54, just past the 14-byte file header and 40 header bytes, whether a
  // longer header contains them or they follow a 40-byte one.
  const size_t count = header >= 56 || layout.compression == BI_ALPHABITFIELDS ? 4 : 3;
  if (header == 52 && count == 4) return false;  // no room for an alpha mask
  if (size < 54 + count * 4) return false;
  for (size_t i = 0; i < 4; ++i) masks->channel[i] = i < count ? Le32(data + 54 + i * 4) : 0;
  return true;
}

// Takes no file size: it relies on ReadBmpLayout having checked that all rows lie within the data.
void DecodeMaskedBmp(const uint8_t* data, const BmpLayout& layout, const BmpMasks& masks, DecodedImage* out) {
  const size_t w = size_t(layout.width), h = size_t(layout.height), bytes = size_t(layout.bits) / 8;
  // Rows are padded to four bytes: 3 pixels of 24 bits fill 9 bytes and take 12.
  const size_t pitch = (w * layout.bits + 31) / 32 * 4;
  const Channel channels[4] = {Channel(masks.channel[0]), Channel(masks.channel[1]),
                               Channel(masks.channel[2]), Channel(masks.channel[3])};
  out->rgba.resize(w * h * 4);
  bool anyAlpha = false;
  for (size_t y = 0; y < h; ++y) {
    // Files stored bottom row first are read from the last row back.
    const uint8_t* in = data + layout.pixelsAt + (layout.topDown ? y : h - 1 - y) * pitch;
    uint8_t* to = out->rgba.data() + y * w * 4;
    for (size_t x = 0; x < w; ++x, in += bytes, to += 4) {
      uint32_t pixel = 0;
      for (size_t b = 0; b < bytes; ++b) pixel |= uint32_t(in[b]) << (8 * b);
      for (int c = 0; c < 3; ++c) to[c] = channels[c].mask ? channels[c].Of(pixel) : 0;
      to[3] = channels[3].mask ? channels[3].Of(pixel) : 255;
      anyAlpha = anyAlpha || to[3] != 0;
    }
  }
  // If alpha is 0 in every pixel the picture would be invisible, so the channel is taken as unused
  // and set opaque.
  if (!anyAlpha)
    for (size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 255;
  out->width = layout.width;
  out->height = layout.height;
}

}  // namespace platform::graphics
