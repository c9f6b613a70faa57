#include "platform/graphics/internal/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/rows_shown.h"

namespace platform::graphics {
namespace {

// libtiff reads through these over a memory buffer.
struct TiffSource {
  const uint8_t* data;
  size_t size;
  toff_t pos;
};

tsize_t TiffRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* s = static_cast<TiffSource*>(h);
  if (s->pos >= s->size) return 0;
  size_t count = std::min<size_t>(size_t(n), s->size - s->pos);
  std::memcpy(buf, s->data + s->pos, count);
  s->pos += count;
  return tsize_t(count);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
  s->pos = base + off;
  return s->pos;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffSource*>(h)->size; }
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}
void TiffQuiet(const char*, const char*, va_list) {}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// A stripped file of 8-bit samples stored top row first whose colours need no more than a copy, an
// inversion or a palette: read scanline by scanline (libtiff decodes a strip progressively) and converted
// here. Samples: 3 or 4 (RGB, with alpha), 1 or 2 (grey, with alpha), 1 (palette).
struct PlainTiff {
  uint16_t photometric = 0, samples = 0;
  std::array<uint32_t, 256> palette{};  // RGBA, in memory order
};

// libtiff's own reading of a palette: 16-bit entries keep their high byte, unless every entry is below 256
// (a file written with 8-bit entries), which are kept as they are.
bool ReadPalette(TIFF* tif, PlainTiff* plain) {
  uint16_t *r, *g, *b;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
  bool eightBit = true;
  for (int i = 0; i < 256; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
  const int shift = eightBit ? 0 : 8;
  for (int i = 0; i < 256; ++i) {
    const uint8_t rgba[4] = {uint8_t(r[i] >> shift), uint8_t(g[i] >> shift), uint8_t(b[i] >> shift), 255};
    std::memcpy(&plain->palette[size_t(i)], rgba, 4);
  }
  return true;
}

bool IsPlainTiff(TIFF* tif, PlainTiff* plain) {
  uint16_t bits = 0, planar = 0, format = 0, orientation = 0, extraCount = 0;
  uint16_t* extra = nullptr;
  if (TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &plain->photometric)) return false;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &plain->samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  if (bits != 8 || planar != PLANARCONFIG_CONTIG || format != SAMPLEFORMAT_UINT ||
      orientation != ORIENTATION_TOPLEFT)
    return false;
  const uint16_t s = plain->samples;
  switch (plain->photometric) {
    case PHOTOMETRIC_RGB:
      return s == 3 || (s == 4 && extraCount <= 1);
    case PHOTOMETRIC_MINISBLACK:
      return s == 1 || (s == 2 && extraCount == 1);
    case PHOTOMETRIC_MINISWHITE:
      return s == 1;
    case PHOTOMETRIC_PALETTE:
      return s == 1 && ReadPalette(tif, plain);
    default:
      return false;
  }
}

// One scanline to RGBA. The alpha is kept as stored: straight alpha, as the picture's pixels are.
void ConvertScanline(const PlainTiff& plain, const uint8_t* in, uint32_t w, uint8_t* out) {
  const uint16_t s = plain.samples;
  for (uint32_t x = 0; x < w; ++x, in += s, out += 4) {
    if (plain.photometric == PHOTOMETRIC_PALETTE) {
      std::memcpy(out, &plain.palette[in[0]], 4);
    } else if (plain.photometric == PHOTOMETRIC_RGB) {
      out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = s == 4 ? in[3] : 255;
    } else {
      const uint8_t grey = plain.photometric == PHOTOMETRIC_MINISWHITE ? uint8_t(255 - in[0]) : in[0];
      out[0] = out[1] = out[2] = grey, out[3] = s == 2 ? in[1] : 255;
    }
  }
}

// Reads scanline after scanline until the picture ends or a strip cannot be read; the pixels grow with the
// rows read. Returns the rows decoded.
uint32_t ReadScanlines(TIFF* tif, const PlainTiff& plain, uint32_t w, uint32_t h,
                       std::vector<uint8_t>* rgba) {
  const tmsize_t lineBytes = TIFFScanlineSize(tif);
  if (lineBytes < tmsize_t(w) * plain.samples) return 0;
  std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
  for (uint32_t y = 0; y < h; ++y) {
    if (TIFFReadScanline(tif, line.data(), y, 0) != 1) return y;
    GrowToRows(rgba, y + 1, h, size_t(w) * 4);
    ConvertScanline(plain, line.data(), w, rgba->data() + size_t(y) * w * 4);
  }
  return h;
}

// libtiff's RGBA reader, ended whichever way the decode leaves.
struct TiffRgbaReader {
  TIFFRGBAImage image{};
  bool begun = false;
  ~TiffRgbaReader() {
    if (begun) TIFFRGBAImageEnd(&image);
  }
};

// The rows of a strip or of a row of tiles.
uint32_t TiffUnitRows(TIFF* tif, uint32_t height) {
  uint32_t unit = 0;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
  else
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
  return std::clamp<uint32_t>(unit, 1, height);
}

// Rows of the next read from `top`: as many as were read before it (at least 64), in whole strips or rows of
// tiles where they fit. The pixels grow with the rows read, and a strip taller than a read, which libtiff
// decodes again from its top at each read, is decoded about twice in all.
uint32_t NextBandRows(uint32_t unit, uint32_t top, uint32_t height) {
  uint32_t rows = std::max<uint32_t>(64, top);
  if (rows >= unit) rows = rows / unit * unit;
  return std::min(rows, height - top);
}

// Decodes rows [top, top + rows) into their place in the picture (top row first whatever the file's
// orientation): libtiff's packed pixels are R, G, B and A bytes in a little-endian word.
bool ReadRgbaBand(TIFFRGBAImage& image, uint32_t top, uint32_t rows, std::vector<uint8_t>* rgba) {
  const uint32_t w = image.width, h = image.height;
  const bool bottomUp = image.orientation == ORIENTATION_BOTLEFT ||
                        image.orientation == ORIENTATION_BOTRIGHT ||
                        image.orientation == ORIENTATION_LEFTBOT || image.orientation == ORIENTATION_RIGHTBOT;
  // A bottom-up file holds the rows of this band at the other end; libtiff turns them over in the band.
  image.row_offset = int(bottomUp ? h - top - rows : top);
  GrowToRows(rgba, top + rows, h, size_t(w) * 4);
  auto* band = reinterpret_cast<uint32_t*>(rgba->data() + size_t(top) * w * 4);
  if (TIFFRGBAImageGet(&image, band, w, rows) != 1) return false;
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < size_t(w) * rows; ++i) band[i] = __builtin_bswap32(band[i]);
  }
  return true;
}

// Decodes band after band until the picture ends or a strip or tile cannot be read. A band that fails is
// read again strip by strip (or row of tiles by row), so that the rows before the bad one count. Returns the
// rows decoded.
uint32_t ReadRgbaBands(TIFFRGBAImage& image, uint32_t unit, std::vector<uint8_t>* rgba) {
  const uint32_t h = image.height;
  for (uint32_t top = 0; top < h;) {
    const uint32_t rows = NextBandRows(unit, top, h);
    if (ReadRgbaBand(image, top, rows, rgba)) {
      top += rows;
      continue;
    }
    if (rows <= unit) return top;
    for (uint32_t part = top; part < top + rows; part += unit)
      if (!ReadRgbaBand(image, part, std::min(unit, top + rows - part), rgba)) return part;
    return top + rows;
  }
  return h;
}

// libtiff's RGBA reader premultiplies alpha that the file calls unassociated, while the picture's pixels keep
// straight alpha: the reader is told such alpha is associated, so that it copies it with the colours as
// stored.
void KeepAlphaStraight(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0) return;
  std::vector<uint16_t> associated(kinds, kinds + count);
  for (uint16_t& kind : associated)
    if (kind == EXTRASAMPLE_UNASSALPHA) kind = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, associated.data());
}

}  // namespace

bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out) {
  TIFFSetErrorHandler(TiffQuiet);
  TIFFSetWarningHandler(TiffQuiet);
  TiffSource source{data, size, 0};
  TiffHandle tif(TIFFClientOpen("memory", "rm", &source, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                TiffMap, TiffUnmap));
  if (!tif) return false;
  uint32_t w = 0, h = 0, rows = 0;
  PlainTiff plain;
  if (TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h) &&
      DecodableSize(w, h) && IsPlainTiff(tif.get(), &plain)) {
    rows = ReadScanlines(tif.get(), plain, w, h, &out->rgba);
  } else {
    TiffRgbaReader reader;
    char message[1024];
    KeepAlphaStraight(tif.get());
    reader.begun =
        TIFFRGBAImageOK(tif.get(), message) && TIFFRGBAImageBegin(&reader.image, tif.get(), 1, message);
    if (!reader.begun || !DecodableSize(reader.image.width, reader.image.height)) return false;
    reader.image.req_orientation = ORIENTATION_TOPLEFT;
    w = reader.image.width, h = reader.image.height;
    rows = ReadRgbaBands(reader.image, TiffUnitRows(tif.get(), h), &out->rgba);
  }
  if (rows < h && !ShowDecodedRows(&out->rgba, rows, h, size_t(w) * 4)) return false;
  out->width = int(w);
  out->height = int(h);
  return true;
}

}  // namespace platform::graphics
