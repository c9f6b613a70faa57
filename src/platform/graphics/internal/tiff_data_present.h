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

// Whether the data of every plane of the strip or tile holding pixel (`left`, `top`) starts inside the
// `fileSize` bytes (`whole`: also ends inside them).
inline bool PlanesInFile(TIFF* tif, uint32_t left, uint32_t top, uint64_t fileSize, bool whole) {
  uint16_t planar = 0, samples = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  for (uint16_t s = 0; s < (planar == PLANARCONFIG_SEPARATE ? samples : 1); ++s) {
    const uint32_t strile =
        TIFFIsTiled(tif) ? TIFFComputeTile(tif, left, top, 0, s) : TIFFComputeStrip(tif, top, s);
    if (!StrileInFile(tif, strile, fileSize, whole)) return false;
  }
  return true;
}

}  // namespace platform::graphics
