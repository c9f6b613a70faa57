#pragma once
// Rows decoded in the order a file stores them, put where its orientation says they belong.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::graphics {

// Turns `width` x `height` RGBA pixels stored row 0 first into the picture the TIFF orientation (1-8) shows:
// 2-4 mirror and turn upside down; 5-8 make the stored rows the picture's columns (a quarter turn, mirrored
// or not), swapping `width` and `height`. Any other value leaves them as stored.
void OrientPicture(uint16_t orientation, std::vector<uint8_t>* rgba, uint32_t* width, uint32_t* height);

// Row y of the `width` x `height` RGBA pixels becomes row height - 1 - y.
void TurnUpsideDown(std::vector<uint8_t>* rgba, size_t width, size_t height);

}  // namespace platform::graphics
