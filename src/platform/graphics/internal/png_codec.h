#pragma once
// PNG decoding through libpng's row interface, to straight 8-bit RGBA as libpng's simplified reader gives it.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_decode.h"

namespace platform::graphics {

// False for data that is no PNG, too large, or damaged before half of its rows (an interlaced file: before
// its first six passes) decoded; a file damaged later is shown with its missing rows transparent.
bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out);

}  // namespace platform::graphics
