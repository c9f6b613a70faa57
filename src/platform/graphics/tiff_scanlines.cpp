#include "platform/graphics/internal/tiff_scanlines.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/straight_alpha.h"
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

// Sample `i` of a scanline at the file's depth (16-bit samples in the machine's order, as libtiff gives
// them).
uint32_t Sample(const uint8_t* line, size_t i, uint16_t bits) {
  if (bits == 8) return line[i];
  uint16_t v;
  std::memcpy(&v, line + i * 2, 2);
  return v;
}

// A sample of `bits` bits rounded to the nearest 8-bit level.
uint8_t EightBit(uint32_t v, uint16_t bits) { return uint8_t(bits == 8 ? v : (v + 128u) / 257u); }

// The colours of a pixel at the file's depth (palettes and CMYK are 8-bit files).
void PixelColours(const ScanlineTiff& layout, const uint8_t* in, size_t at, uint32_t colours[3]) {
  const uint16_t bits = layout.bits;
  const uint32_t max = bits == 16 ? 65535 : 255;
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    const auto* entry = reinterpret_cast<const uint8_t*>(&layout.palette[in[at]]);
    for (size_t c = 0; c < 3; ++c) colours[c] = entry[c];
  } else if (layout.photometric == PHOTOMETRIC_SEPARATED) {
    // libtiff's reading of inks: each colour is (255 - ink) x (255 - black) / 255, rounded down.
    const uint32_t white = 255 - in[at + 3];
    for (size_t c = 0; c < 3; ++c) colours[c] = white * (255 - in[at + c]) / 255;
  } else if (layout.photometric == PHOTOMETRIC_RGB) {
    for (size_t c = 0; c < 3; ++c) colours[c] = Sample(in, at + c, bits);
  } else {
    const uint32_t grey = Sample(in, at, bits);
    colours[0] = colours[1] = colours[2] = layout.photometric == PHOTOMETRIC_MINISWHITE ? max - grey : grey;
  }
}

// The alpha sample of the layout, and whether it is associated, by the kinds of its extra samples.
void FindAlpha(TIFF* tif, bool tagged, ScanlineTiff* layout) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds);
  const uint16_t n = layout->colours, s = layout->samples;
  layout->alpha = !tagged && s > n ? n : -1;
  for (uint16_t i = 0; tagged && i < count && n + i < s; ++i)
    if (kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA) {
      layout->alpha = n + i;
      layout->associated = kinds[i] == EXTRASAMPLE_ASSOCALPHA;
      break;
    }
}

// Row `y` of each plane read into its line; false when one cannot be read or libtiff reported on it.
bool ReadRow(const std::vector<TIFF*>& planes, uint32_t y, const TiffReports& reports,
             std::vector<std::vector<uint8_t>>* lines) {
  for (uint16_t p = 0; p < planes.size(); ++p)
    if (!ReadWithoutReports(reports,
                            [&] { return TIFFReadScanline(planes[p], (*lines)[p].data(), y, p) == 1; }))
      return false;
  return true;
}

}  // namespace

// One row of pixels to RGBA. The alpha is kept as stored; associated alpha's colours are divided by it at the
// file's depth, before they are rounded to 8 bits.
void ConvertScanline(const ScanlineTiff& layout, const uint8_t* in, uint32_t w, uint8_t* out) {
  const bool alpha = layout.alpha >= 0;
  const uint16_t bits = layout.bits;
  const uint32_t max = bits == 16 ? 65535 : 255;
  for (size_t x = 0, at = 0; x < w; ++x, at += layout.samples, out += 4) {
    uint32_t colours[3];
    PixelColours(layout, in, at, colours);
    const uint32_t a = alpha ? Sample(in, at + size_t(layout.alpha), bits) : max;
    for (size_t c = 0; c < 3; ++c)
      out[c] = EightBit(layout.associated && alpha ? StraightColour(colours[c], a, max) : colours[c], bits);
    out[3] = EightBit(a, bits);
  }
}

void InterleavePlanes(const std::vector<std::vector<uint8_t>>& planes, size_t at, size_t pixels, size_t bytes,
                      uint8_t* out) {
  for (size_t x = 0; x < pixels; ++x)
    for (const std::vector<uint8_t>& plane : planes) {
      std::memcpy(out, plane.data() + at + x * bytes, bytes);
      out += bytes;
    }
}

bool IsScanlineTiff(TIFF* tif, bool extraSamplesTagged, ScanlineTiff* layout) {
  uint16_t planar = 0, format = 0, extraCount = 0, compression = 0, inks = 0;
  uint16_t* extra = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout->photometric)) return false;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout->bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout->samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
  if ((layout->bits != 8 && layout->bits != 16) || format != SAMPLEFORMAT_UINT ||
      compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG)
    return false;
  layout->colours = layout->photometric == PHOTOMETRIC_RGB         ? 3
                    : layout->photometric == PHOTOMETRIC_SEPARATED ? 4
                                                                   : 1;
  layout->separate = planar == PLANARCONFIG_SEPARATE;
  const uint16_t s = layout->samples, n = layout->colours;
  if (s < n || s > n + std::max<uint16_t>(1, extraCount) || (layout->separate && n == 4)) return false;
  FindAlpha(tif, extraSamplesTagged, layout);
  switch (layout->photometric) {
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      return true;
    case PHOTOMETRIC_PALETTE:
      return layout->bits == 8 && ReadPalette(tif, layout);
    case PHOTOMETRIC_SEPARATED:
      return layout->bits == 8 && inks == INKSET_CMYK;
    default:
      return false;
  }
}

uint64_t ReadScanlineStrips(const std::vector<TIFF*>& planes, const ScanlineTiff& layout,
                            const TiffReading& reading, uint32_t width, uint32_t height,
                            std::vector<uint8_t>* rgba) {
  const size_t bytes = layout.bits / 8,
               lineBytes = size_t(width) * (layout.separate ? 1 : layout.samples) * bytes;
  std::vector<std::vector<uint8_t>> lines;
  for (TIFF* plane : planes) {
    const tmsize_t size = TIFFScanlineSize(plane);
    if (size < tmsize_t(lineBytes)) return 0;
    lines.emplace_back(static_cast<size_t>(size));
  }
  std::vector<uint8_t> pixels(layout.separate ? size_t(width) * layout.samples * bytes : 0);
  uint32_t stripRows = 0;
  TIFFGetFieldDefaulted(planes[0], TIFFTAG_ROWSPERSTRIP, &stripRows);
  stripRows = std::clamp<uint32_t>(stripRows, 1, height);
  const size_t rowBytes = size_t(width) * 4;
  uint64_t decoded = 0;
  for (uint32_t top = 0; top < height; top += std::min(stripRows, height - top)) {
    if (!PlanesInFile(planes[0], 0, top, reading.fileSize, false)) continue;
    for (uint32_t y = top; y < top + std::min(stripRows, height - top); ++y, ++decoded) {
      if (!ReadRow(planes, y, reading.reports, &lines)) break;
      if (layout.separate) InterleavePlanes(lines, 0, width, bytes, pixels.data());
      GrowToRows(rgba, y + 1, height, rowBytes);
      ConvertScanline(layout, layout.separate ? pixels.data() : lines[0].data(), width,
                      rgba->data() + y * rowBytes);
    }
  }
  return decoded;
}

}  // namespace platform::graphics
