#pragma once
// Uncompressed BMPs of 16, 24 and 32 bits a pixel, read here where their rows lie in the file: each channel
// taken by its mask (the header's bit fields, or the fixed ones of a file without them) and scaled to 8 bits.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/bmp_layout.h"

namespace platform::graphics {

// Red, green, blue and alpha masks (0: none; no alpha makes the picture opaque).
struct BmpMasks {
  uint32_t channel[4] = {};
};

// Whether the BMP (its layout read) is read here, with its masks: 16-bit (5-5-5 without bit fields), 24-bit
// and 32-bit (alpha in the top byte without bit fields); bit fields given after a 40-byte header (three
// masks, a fourth for alpha with BI_ALPHABITFIELDS) or inside a longer one (alpha from 56 bytes on).
bool IsMaskedBmp(const uint8_t* data, size_t size, const BmpLayout& layout, BmpMasks* masks);

// The pixels of such a file, rows turned over unless stored top row first. Each channel's value v of a mask
// holding m levels above 0 becomes v x 255 / m, rounded; an alpha that is 0 in every pixel is taken as
// unused (opaque), as viewers take it.
void DecodeMaskedBmp(const uint8_t* data, const BmpLayout& layout, const BmpMasks& masks, DecodedImage* out);

}  // namespace platform::graphics
