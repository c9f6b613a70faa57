#pragma once
// Whether the data of a TIFF's strip or tile lies in the file that holds it: a file cut short ends where its
// data ends, so the strips and tiles past its end are not read (nor room made for their rows).

#include <tiffio.h>

#include <cstdint>

namespace platform::graphics {

// Whether strip or tile `strile` starts inside the `fileSize` bytes (`whole`: also ends inside them).
inline bool StrileInFile(TIFF* tif, uint32_t strile, uint64_t fileSize, bool whole) {
  const uint64_t offset = TIFFGetStrileOffset(tif, strile), bytes = TIFFGetStrileByteCount(tif, strile);
  return offset < fileSize && (!whole || bytes <= fileSize - offset);
}

}  // namespace platform::graphics
