#include "platform/graphics/internal/tiff_scanlines.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/tiff_data_present.h"

namespace platform::graphics {
namespace {

// libtiff's own reading of a palette: 16-bit entries keep their high byte, unless every entry is below 256
// (a file written with 8-bit entries), which are kept as they are.
bool ReadPalette(TIFF* tif, ScanlineTiff* layout) {
  uint16_t *r, *g, *b;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
  bool eightBit = true;
  for (int i = 0; i < 256; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
  const int shift = eightBit ? 0 : 8;
  for (int i = 0; i < 256; ++i) {
    const uint8_t rgba[4] = {uint8_t(r[i] >> shift), uint8_t(g[i] >> shift), uint8_t(b[i] >> shift), 255};
    std::memcpy(&layout->palette[size_t(i)], rgba, 4);
  }
  return true;
}

// Sample `i` of a scanline as 8 bits: 16-bit samples (in the machine's order, as libtiff gives them) are
// rounded to the nearest 8-bit level.
uint8_t Sample(const uint8_t* line, size_t i, uint16_t bits) {
  if (bits == 8) return line[i];
  uint16_t v;
  std::memcpy(&v, line + i * 2, 2);
  return uint8_t((v + 128u) / 257u);
}

// One scanline to RGBA. The alpha is kept as stored.
void ConvertScanline(const ScanlineTiff& layout, const uint8_t* in, uint32_t w, uint8_t* out) {
  const bool alpha = layout.samples > layout.colours;
  for (size_t x = 0, at = 0; x < w; ++x, at += layout.samples, out += 4) {
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
      std::memcpy(out, &layout.palette[in[at]], 4);
    } else if (layout.photometric == PHOTOMETRIC_RGB) {
      for (size_t c = 0; c < 3; ++c) out[c] = Sample(in, at + c, layout.bits);
    } else {
      const uint8_t grey = Sample(in, at, layout.bits);
      out[0] = out[1] = out[2] = layout.photometric == PHOTOMETRIC_MINISWHITE ? uint8_t(255 - grey) : grey;
    }
    out[3] = alpha ? Sample(in, at + layout.colours, layout.bits) : 255;
  }
}

}  // namespace

bool IsScanlineTiff(TIFF* tif, ScanlineTiff* layout) {
  uint16_t planar = 0, format = 0, extraCount = 0;
  uint16_t* extra = nullptr;
  if (TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout->photometric)) return false;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout->bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout->samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  if ((layout->bits != 8 && layout->bits != 16) || planar != PLANARCONFIG_CONTIG ||
      format != SAMPLEFORMAT_UINT)
    return false;
  layout->colours = layout->photometric == PHOTOMETRIC_RGB ? 3 : 1;
  const uint16_t s = layout->samples, n = layout->colours;
  if (s < n || s > n + std::max<uint16_t>(1, extraCount)) return false;
  switch (layout->photometric) {
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      return true;
    case PHOTOMETRIC_PALETTE:
      return layout->bits == 8 && ReadPalette(tif, layout);
    default:
      return false;
  }
}

uint64_t ReadScanlineStrips(TIFF* tif, const ScanlineTiff& layout, uint64_t fileSize, uint32_t width,
                            uint32_t height, std::vector<uint8_t>* rgba) {
  const tmsize_t lineBytes = TIFFScanlineSize(tif);
  if (lineBytes < tmsize_t(width) * layout.samples * (layout.bits / 8)) return 0;
  uint32_t stripRows = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &stripRows);
  stripRows = std::clamp<uint32_t>(stripRows, 1, height);
  std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
  const size_t rowBytes = size_t(width) * 4;
  uint64_t decoded = 0;
  for (uint32_t top = 0; top < height; top += std::min(stripRows, height - top)) {
    if (!StrileInFile(tif, TIFFComputeStrip(tif, top, 0), fileSize, false)) continue;
    for (uint32_t y = top; y < top + std::min(stripRows, height - top); ++y, ++decoded) {
      if (TIFFReadScanline(tif, line.data(), y, 0) != 1) break;
      GrowToRows(rgba, y + 1, height, rowBytes);
      ConvertScanline(layout, line.data(), width, rgba->data() + y * rowBytes);
    }
  }
  return decoded;
}

}  // namespace platform::graphics
