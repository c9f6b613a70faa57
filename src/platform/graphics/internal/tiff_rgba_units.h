#pragma once
// Every other TIFF layout, read through libtiff's RGBA reader in the file's own units: strip by strip, or
// row of tiles by row of tiles.

#include <tiffio.h>

#include <cstdint>
#include <vector>

namespace platform::graphics {

// Reads the picture's rows in the order the file stores them (the reader asked for the file's own
// orientation) into `rgba`. Each strip or tile decodes on its own: one that cannot be read leaves its pixels
// transparent and the others are read, and one whose data is not wholly inside the file's `fileSize` bytes
// is not read. The pixels grow with the rows read. With `opaque`, the pixels read are opaque whatever alpha
// the reader found. Returns the pixels decoded.
uint64_t ReadRgbaUnits(TIFF* tif, TIFFRGBAImage& image, bool opaque, uint64_t fileSize,
                       std::vector<uint8_t>* rgba);

}  // namespace platform::graphics
