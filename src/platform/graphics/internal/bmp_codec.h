#pragma once
// BMP decoding, to straight 8-bit RGBA: uncompressed and run-length layouts here, palettes through SDL's reader.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_decode.h"

namespace platform::graphics {

// False for data that is no whole BMP: a damaged one is refused whole.
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out);

}  // namespace platform::graphics
