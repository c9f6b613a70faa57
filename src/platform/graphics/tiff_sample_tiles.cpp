#include "platform/graphics/internal/tiff_sample_tiles.h"

#include <algorithm>

#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/tiff_data_present.h"

namespace platform::graphics {
namespace {

// The longest tile side taken for any picture, however small: writers tile with sides of 16 to 1024 (256
// by default in libtiff), and a 16-bit RGBA tile of 2048 x 2048 holds 32 MiB.
constexpr uint32_t kMaxFreeTileSide = 2048;

// Every plane of the tile whose top left is (`left`, `top`) decoded into `planes`; false when one cannot be
// read or libtiff reported on it.
bool ReadTile(TIFF* tif, uint32_t left, uint32_t top, const TiffReading& reading,
              std::vector<std::vector<uint8_t>>* planes) {
  if (!PlanesInFile(tif, left, top, reading.fileSize, true)) return false;
  for (uint16_t p = 0; p < planes->size(); ++p) {
    std::vector<uint8_t>& plane = (*planes)[p];
    if (!ReadWithoutReports(reading.reports, [&] {
          return TIFFReadTile(tif, plane.data(), left, top, 0, p) == tmsize_t(plane.size());
        }))
      return false;
  }
  return true;
}

}  // namespace

uint64_t ReadSampleTiles(TIFF* tif, const ScanlineTiff& layout, const TiffReading& reading, uint32_t width,
                         uint32_t height, std::vector<uint8_t>* rgba) {
  uint32_t tileWidth = 0, tileRows = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileRows);
  const size_t bytes = layout.bits / 8, perPixel = layout.separate ? bytes : layout.samples * bytes;
  const tmsize_t tileBytes = TIFFTileSize(tif);
  // A tile side longer than the picture's rounded up to a multiple of 16 and than kMaxFreeTileSide is
  // damage, its room never made.
  const auto inPicture = [](uint32_t side, uint32_t picture) {
    return side > 0 && side <= std::max(kMaxFreeTileSide, (picture + 15) / 16 * 16);
  };
  if (!inPicture(tileWidth, width) || !inPicture(tileRows, height) ||
      tileBytes < tmsize_t(size_t(tileWidth) * tileRows * perPixel))
    return 0;
  std::vector<std::vector<uint8_t>> planes(layout.separate ? layout.samples : 1,
                                           std::vector<uint8_t>(static_cast<size_t>(tileBytes)));
  std::vector<uint8_t> pixels(layout.separate ? size_t(tileWidth) * layout.samples * bytes : 0);
  const size_t rowBytes = size_t(width) * 4;
  uint64_t decoded = 0;
  for (uint32_t top = 0; top < height; top += tileRows) {
    const uint32_t rows = std::min(tileRows, height - top);
    for (uint32_t left = 0; left < width; left += tileWidth) {
      if (!ReadTile(tif, left, top, reading, &planes)) continue;
      const uint32_t cols = std::min(tileWidth, width - left);
      GrowToRows(rgba, top + rows, height, rowBytes);
      for (uint32_t y = 0; y < rows; ++y) {
        const size_t at = size_t(y) * tileWidth * perPixel;
        if (layout.separate) InterleavePlanes(planes, at, cols, bytes, pixels.data());
        ConvertScanline(layout, layout.separate ? pixels.data() : planes[0].data() + at, cols,
                        rgba->data() + (top + y) * rowBytes + size_t(left) * 4);
      }
      decoded += uint64_t(cols) * rows;
    }
  }
  return decoded;
}

}  // namespace platform::graphics
