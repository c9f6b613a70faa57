#include "platform/graphics/image_decode.h"

#include <SDL.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/file_source.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "platform/graphics/internal/refused_memory.h"
#include "platform/graphics/internal/row_growth.h"

namespace platform::graphics {
namespace {

bool SizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE && w * h <= MAX_IMAGE_PIXELS;
}

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// Checks a BMP header before the decoder sizes anything by it: a sane size, and for uncompressed pixels
// enough bytes to hold them.
bool BmpHeaderOk(const uint8_t* data, size_t size) {
  if (size < 26) return false;
  const uint32_t headerSize = Le32(data + 14);
  int64_t w, h, bits = 24, compression = 0;
  if (headerSize == 12) {
    w = Le16(data + 18);
    h = Le16(data + 20);
    bits = Le16(data + 24);
  } else {
    if (headerSize < 40 || size < 34) return false;
    w = int32_t(Le32(data + 18));
    h = int32_t(Le32(data + 22));
    bits = Le16(data + 28);
    compression = Le32(data + 30);
  }
  if (!SizeOk(w, h < 0 ? -h : h) || bits <= 0 || bits > 32) return false;
  if (compression == 1 || compression == 2) return true;  // run-length: the decoder checks the runs
  const int64_t rowBytes = (w * bits + 31) / 32 * 4;
  return int64_t(Le32(data + 10)) + rowBytes * (h < 0 ? -h : h) <= int64_t(size);
}

// png_image_free may be called more than once: every way out of the decode frees libpng's state.
struct PngImage {
  png_image image;
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out) {
  PngImage png;
  png_image& image = png.image;
  if (!png_image_begin_read_from_memory(&image, data, size) || !SizeOk(image.width, image.height)) return false;
  image.format = PNG_FORMAT_RGBA;
  out->width = int(image.width);
  out->height = int(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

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

// libtiff's RGBA reader, ended whichever way the decode leaves.
struct TiffRgbaReader {
  TIFFRGBAImage image{};
  bool begun = false;
  ~TiffRgbaReader() {
    if (begun) TIFFRGBAImageEnd(&image);
  }
};

// Rows read per call: whole strips or whole rows of tiles, so that each is read once, and at least 64 rows
// where strips are short.
uint32_t TiffBandRows(TIFF* tif, uint32_t height) {
  uint32_t unit = 0;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
  else
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
  unit = std::clamp<uint32_t>(unit, 1, height);
  return std::min(height, std::max(unit, 64 / unit * unit));
}

// Decodes band after band (top row first whatever the file's orientation) and keeps only what was read
// whole: the first strip or tile that cannot be read refuses the image, and the pixels grow with the rows
// read, so a file whose data ends early costs about what it holds.
bool ReadTiffBands(TIFFRGBAImage& image, uint32_t bandRows, DecodedImage* out) {
  const uint32_t w = image.width, h = image.height;
  const bool bottomUp = image.orientation == ORIENTATION_BOTLEFT || image.orientation == ORIENTATION_BOTRIGHT ||
                        image.orientation == ORIENTATION_LEFTBOT || image.orientation == ORIENTATION_RIGHTBOT;
  std::unique_ptr<uint32_t[]> band(new uint32_t[size_t(w) * bandRows]);
  for (uint32_t top = 0; top < h; top += bandRows) {
    const uint32_t rows = std::min(bandRows, h - top);
    // A bottom-up file holds the rows of this band at the other end; libtiff turns them over in the band.
    image.row_offset = int(bottomUp ? h - top - rows : top);
    if (TIFFRGBAImageGet(&image, band.get(), w, rows) != 1) return false;
    GrowToRows(&out->rgba, top + rows, h, size_t(w) * 4);
    uint8_t* to = out->rgba.data() + size_t(top) * w * 4;
    for (size_t i = 0; i < size_t(w) * rows; ++i, to += 4) {
      const uint32_t p = band[i];
      to[0] = uint8_t(TIFFGetR(p)), to[1] = uint8_t(TIFFGetG(p)), to[2] = uint8_t(TIFFGetB(p));
      to[3] = uint8_t(TIFFGetA(p));
    }
  }
  out->width = int(w);
  out->height = int(h);
  return true;
}

bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out) {
  TIFFSetErrorHandler(TiffQuiet);
  TIFFSetWarningHandler(TiffQuiet);
  TiffSource source{data, size, 0};
  TiffHandle tif(TIFFClientOpen("memory", "rm", &source, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                TiffMap, TiffUnmap));
  if (!tif) return false;
  TiffRgbaReader reader;
  char message[1024];
  reader.begun = TIFFRGBAImageOK(tif.get(), message) && TIFFRGBAImageBegin(&reader.image, tif.get(), 1, message);
  if (!reader.begun || !SizeOk(reader.image.width, reader.image.height)) return false;
  reader.image.req_orientation = ORIENTATION_TOPLEFT;
  return ReadTiffBands(reader.image, TiffBandRows(tif.get(), reader.image.height), out);
}

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!BmpHeaderOk(data, size)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
  if (!rw) return false;
  Surface surface(SDL_LoadBMP_RW(rw, 1));
  if (!surface || !SizeOk(surface->w, surface->h)) return false;
  Surface rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  surface.reset();
  if (!rgba) return false;
  out->width = rgba->w;
  out->height = rgba->h;
  out->rgba.resize(size_t(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba.get());
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out->rgba.data() + size_t(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba.get());
  return true;
}

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!data || !out) return false;
  *out = DecodedImage{};
  const bool ok = FailOnRefusedMemory(false, [&] {
    if (StartsWith(data, size, "\x89PNG", 4)) return DecodePng(data, size, out);
    if (StartsWith(data, size, "\xFF\xD8", 2))
      return DecodeJpeg(data, size, MAX_IMAGE_SIDE, MAX_IMAGE_PIXELS, &out->width, &out->height, &out->rgba);
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return DecodeTiff(data, size, out);
    if (StartsWith(data, size, "BM", 2)) return DecodeBmp(data, size, out);
    return false;
  });
  if (!ok) *out = DecodedImage{};
  return ok;
}

bool DecodeImageFile(const std::string& path, DecodedImage* out) {
  std::vector<uint8_t> bytes;
  if (!FailOnRefusedMemory(false, [&] { return ReadWholeFileSource(path, MAX_IMAGE_FILE_BYTES, bytes); }))
    return false;
  return DecodeImage(bytes.data(), bytes.size(), out);
}

}  // namespace platform::graphics
