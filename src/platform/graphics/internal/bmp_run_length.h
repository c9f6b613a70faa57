#pragma once
// Run-length BMPs (8 bits a pixel in runs of one index, or 4 bits in runs of two alternating ones), read here
// code by code, bottom row first as the format stores them.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/bmp_layout.h"

namespace platform::graphics {

// The pixels of a run-length file (its layout read), each written pixel its palette colour, opaque; a pixel
// no code writes (skipped by a delta, or left by an early end of a line or of the bitmap) is transparent,
// and the pixels of a run or of pixels as they stand past their row's end are dropped. Data that ends
// without the end-of-bitmap code shows what its codes wrote when they reached at least half of the rows.
// False for damage, which refuses the file whole: a run after the last row, a delta past the row's end or
// the top row, an index past the palette, or data ending before half of the rows.
bool DecodeRunLengthBmp(const uint8_t* data, size_t size, const BmpLayout& layout, DecodedImage* out);

}  // namespace platform::graphics
