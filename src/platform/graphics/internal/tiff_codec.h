#pragma once
// TIFF decoding through libtiff, to straight 8-bit RGBA.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_decode.h"

namespace platform::graphics {

// False for data that libtiff cannot read as an image, too large, or whose strips or tiles could not be read
// before half of its rows decoded; a file damaged later is shown with its missing rows transparent.
bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out);

}  // namespace platform::graphics
