#include "platform/graphics/internal/tiff_rgba_units.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/tiff_data_present.h"

namespace platform::graphics {
namespace {

// Decodes the `width` x `rows` region whose top left is (`left`, `top`) into `to` (`width` pixels a row):
// libtiff's packed pixels are R, G, B and A bytes in a little-endian word. With `opaque`, the alpha the
// reader found is dropped. False when the region cannot be read or libtiff reported on it.
bool ReadRegion(TIFFRGBAImage& image, bool opaque, const TiffReports& reports, uint32_t left, uint32_t top,
                uint32_t width, uint32_t rows, uint32_t* to) {
  image.col_offset = int(left);
  image.row_offset = int(top);
  if (!ReadWithoutReports(reports, [&] { return TIFFRGBAImageGet(&image, to, width, rows) == 1; }))
    return false;
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < size_t(width) * rows; ++i) to[i] = __builtin_bswap32(to[i]);
  }
  auto* bytes = reinterpret_cast<uint8_t*>(to);
  for (size_t i = 3; opaque && i < size_t(width) * rows * 4; i += 4) bytes[i] = 255;
  return true;
}

// The tiles of the row of tiles at `top` read one by one (after the whole row failed), each into `tile` and
// then into its place. Returns the pixels decoded.
uint64_t ReadTilesOneByOne(TIFF* tif, TIFFRGBAImage& image, bool opaque, const TiffReading& reading,
                           uint32_t top, uint32_t rows, uint8_t* band) {
  uint32_t tileWidth = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  const uint32_t w = image.width, step = std::clamp<uint32_t>(tileWidth, 1, w);
  std::vector<uint32_t> tile;
  uint64_t decoded = 0;
  for (uint32_t left = 0; left < w; left += step) {
    const uint32_t cols = std::min(step, w - left);
    if (!StrileInFile(tif, TIFFComputeTile(tif, left, top, 0, 0), reading.fileSize, true)) continue;
    tile.assign(size_t(cols) * rows, 0);
    if (!ReadRegion(image, opaque, reading.reports, left, top, cols, rows, tile.data())) continue;
    for (uint32_t y = 0; y < rows; ++y)
      std::memcpy(band + (size_t(y) * w + left) * 4, tile.data() + size_t(y) * cols, size_t(cols) * 4);
    decoded += uint64_t(cols) * rows;
  }
  return decoded;
}

// The rows of the strip of `rows` rows at `top` that decode before its damage, read into `band` (its rows
// past them transparent): a strip decodes from its start, so reading its first n rows meets the damage
// exactly when it lies in them, and the longest clean start is found by halving. Returns the rows read.
uint32_t ReadRowsBeforeDamage(TIFFRGBAImage& image, bool opaque, const TiffReports& reports, uint32_t top,
                              uint32_t rows, uint8_t* band) {
  const uint32_t w = image.width;
  auto* pixels = reinterpret_cast<uint32_t*>(band);
  uint32_t clean = 0, damaged = rows;  // reading `clean` rows meets no damage, reading `damaged` rows does
  while (damaged - clean > 1) {
    const uint32_t n = clean + (damaged - clean) / 2;
    (ReadRegion(image, opaque, reports, 0, top, w, n, pixels) ? clean : damaged) = n;
  }
  if (clean > 0 && !ReadRegion(image, opaque, reports, 0, top, w, clean, pixels)) clean = 0;
  std::memset(band + size_t(clean) * w * 4, 0, size_t(rows - clean) * w * 4);
  return clean;
}

// Band by band of `bandRows` rows (a strip, or a row of tiles) whose data is in the file (a strip's whole, a
// row of tiles' start): read whole, or, for a band that fails, a strip up to its damage and a row of tiles
// tile by tile.
uint64_t ReadBands(TIFF* tif, TIFFRGBAImage& image, bool opaque, const TiffReading& reading,
                   uint32_t bandRows, std::vector<uint8_t>* rgba) {
  const uint32_t w = image.width, h = image.height;
  const bool tiled = TIFFIsTiled(tif);
  uint64_t decoded = 0;
  for (uint32_t top = 0; top < h; top += bandRows) {
    const uint32_t rows = std::min(bandRows, h - top);
    if (tiled ? !StrileInFile(tif, TIFFComputeTile(tif, 0, top, 0, 0), reading.fileSize, false)
              : !PlanesInFile(tif, 0, top, reading.fileSize, true))
      continue;
    GrowToRows(rgba, top + rows, h, size_t(w) * 4);
    uint8_t* band = rgba->data() + size_t(top) * w * 4;
    if (ReadRegion(image, opaque, reading.reports, 0, top, w, rows, reinterpret_cast<uint32_t*>(band))) {
      decoded += uint64_t(w) * rows;
      continue;
    }
    std::memset(band, 0, size_t(w) * rows * 4);
    if (tiled)
      decoded += ReadTilesOneByOne(tif, image, opaque, reading, top, rows, band);
    else
      decoded += uint64_t(w) * ReadRowsBeforeDamage(image, opaque, reading.reports, top, rows, band);
  }
  return decoded;
}

}  // namespace

uint64_t ReadRgbaUnits(TIFF* tif, TIFFRGBAImage& image, bool opaque, const TiffReading& reading,
                       std::vector<uint8_t>* rgba) {
  image.req_orientation = image.orientation;  // rows in the file's order; the caller turns the picture
  uint32_t bandRows = 0;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows);
  else
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &bandRows);
  return ReadBands(tif, image, opaque, reading, std::clamp<uint32_t>(bandRows, 1, image.height), rgba);
}

}  // namespace platform::graphics
