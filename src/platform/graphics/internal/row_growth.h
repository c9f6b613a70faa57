#pragma once
// The pixels of a decode grow with the rows that arrive, so that a file whose data ends early costs about
// what it held, while a whole picture ends in one buffer of its own size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::graphics {

// Makes `pixels` hold `rows` rows of `rowBytes` bytes: the room is doubled while under a quarter of the
// `height` rows, then made the whole picture at once.
inline void GrowToRows(std::vector<uint8_t>* pixels, size_t rows, size_t height, size_t rowBytes) {
  if (pixels->capacity() < rows * rowBytes) {
    size_t room = std::max(rows, pixels->capacity() / rowBytes * 2);
    if (room > height / 4) room = height;
    pixels->reserve(room * rowBytes);
  }
  pixels->resize(rows * rowBytes);
}

}  // namespace platform::graphics
