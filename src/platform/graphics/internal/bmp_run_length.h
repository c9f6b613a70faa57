#pragma once
// Run-length BMPs (8 bits a pixel in runs of one index, or 4 bits in runs of two alternating ones), read here
// code by code, bottom row first as the format stores them.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/bmp_layout.h"

namespace platform::graphics {

// The pixels of a run-length file (its layout read), each written pixel its palette colour, opaque; a pixel
// no code writes (skipped by a delta, or left by an early end of a line or of the bitmap) is transparent.
// False for damage, which refuses the file whole: a run or a delta that leaves its row or the picture, an
// index past the palette, or data that ends before the last row without the end-of-bitmap code.
bool DecodeRunLengthBmp(const uint8_t* data, size_t size, const BmpLayout& layout, DecodedImage* out);

}  // namespace platform::graphics
