#pragma once
// One rule for every image format whose data is damaged part-way: the picture is shown as far as it
// decoded (the rest filled) when at least half of its rows decoded, and refused otherwise.

#include <cstdint>

namespace platform::graphics {

// Whether a decode that stopped after `rowsDecoded` of `height` rows is still shown.
inline bool EnoughRowsToShow(int64_t rowsDecoded, int64_t height) {
  return height > 0 && rowsDecoded * 2 >= height;
}

}  // namespace platform::graphics
