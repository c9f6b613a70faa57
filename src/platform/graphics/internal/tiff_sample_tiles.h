#pragma once
// Tiled TIFFs of the layouts converted here (tiff_scanlines.h), read tile by tile at the file's depth.

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/internal/tiff_scanlines.h"

namespace platform::graphics {

// Reads the `width` x `height` picture's tiles into `rgba` (rows in the order the file stores them), every
// plane of a tile whole or none: a tile that cannot be read, that libtiff reports on, or whose data is not
// wholly inside the file, leaves its pixels transparent and the others are read. The pixels grow with the
// rows of tiles read. Returns the pixels decoded.
uint64_t ReadSampleTiles(TIFF* tif, const ScanlineTiff& layout, const TiffReading& reading, uint32_t width,
                         uint32_t height, std::vector<uint8_t>* rgba);

}  // namespace platform::graphics
