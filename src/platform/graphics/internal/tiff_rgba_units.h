#pragma once
// Every other TIFF layout, read through libtiff's RGBA reader in the file's own units: strip by strip, or
// row of tiles by row of tiles.

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/internal/tiff_reports.h"

namespace platform::graphics {

// Reads the picture's rows in the order the file stores them (the reader asked for the file's own
// orientation) into `rgba`. Each strip or tile decodes on its own: a tile that cannot be read or that
// libtiff reports on leaves its pixels transparent, a strip its rows from the damage on, and the others are
// read; one whose data is not wholly inside the file is not read. The pixels grow with the rows read. With
// `opaque`, the pixels read are opaque whatever alpha the reader found. Returns the pixels decoded.
uint64_t ReadRgbaUnits(TIFF* tif, TIFFRGBAImage& image, bool opaque, const TiffReading& reading,
                       std::vector<uint8_t>* rgba);

}  // namespace platform::graphics
