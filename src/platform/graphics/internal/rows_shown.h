#pragma once
// The end of a decode that stopped early: the rows decoded are kept and the rest made transparent when
// enough of them arrived to show the picture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/internal/partial_rows.h"

namespace platform::graphics {

// Whether the picture of `height` rows is shown after `rowsDecoded` rows: its rows past them become
// transparent (RGBA 0, 0, 0, 0) whatever a failed read left there.
inline bool ShowDecodedRows(std::vector<uint8_t>* rgba, size_t rowsDecoded, size_t height, size_t rowBytes) {
  if (!EnoughRowsToShow(int64_t(rowsDecoded), int64_t(height))) return false;
  rgba->resize(rowsDecoded * rowBytes);
  rgba->resize(height * rowBytes);
  return true;
}

}  // namespace platform::graphics
