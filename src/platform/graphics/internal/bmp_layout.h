#pragma once
// What a BMP's headers say of its pixels, checked before anything is sized by them.

#include <cstddef>
#include <cstdint>

namespace platform::graphics {

struct BmpLayout {
  uint32_t headerSize = 0, pixelsAt = 0, compression = 0;
  int width = 0, height = 0, bits = 0;
  bool topDown = false;  // a negative height: the top row stored first
};

inline uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// The layout of the BMP in `data`; false for a header of no known form, a size refused, a compression the
// format does not define for the depth, uncompressed pixels that the file does not hold whole, or
// run-length data stored top row first or starting past the file's end. A header of 16 to 39 bytes is an OS/2 one cut short: the fields
// it leaves out are 0.
bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout);

}  // namespace platform::graphics
