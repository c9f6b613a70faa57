#include "platform/graphics/image_decode.h"

#include <SDL.h>
#include <png.h>
#include <tiffio.h>

#include <cstring>

#include "platform/file_source.h"
#include "platform/graphics/internal/jpeg_codec.h"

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

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (!SizeOk(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out->width = int(image.width);
  out->height = int(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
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

bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out) {
  TIFFSetErrorHandler(TiffQuiet);
  TIFFSetWarningHandler(TiffQuiet);
  TiffSource source{data, size, 0};
  TIFF* tif = TIFFClientOpen("memory", "rm", &source, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                             TiffMap, TiffUnmap);
  if (!tif) return false;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  bool ok = SizeOk(w, h);
  if (ok) {
    std::vector<uint32_t> raster(size_t(w) * h);
    ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
    if (ok) {
      out->width = int(w);
      out->height = int(h);
      out->rgba.resize(raster.size() * 4);
      for (size_t i = 0; i < raster.size(); ++i) {
        uint32_t p = raster[i];
        out->rgba[i * 4 + 0] = uint8_t(TIFFGetR(p));
        out->rgba[i * 4 + 1] = uint8_t(TIFFGetG(p));
        out->rgba[i * 4 + 2] = uint8_t(TIFFGetB(p));
        out->rgba[i * 4 + 3] = uint8_t(TIFFGetA(p));
      }
    }
  }
  TIFFClose(tif);
  return ok;
}

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!BmpHeaderOk(data, size)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
  if (!rw) return false;
  SDL_Surface* surface = SDL_LoadBMP_RW(rw, 1);
  if (!surface) return false;
  bool ok = SizeOk(surface->w, surface->h);
  SDL_Surface* rgba = ok ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  SDL_FreeSurface(surface);
  if (!rgba) return false;
  out->width = rgba->w;
  out->height = rgba->h;
  out->rgba.resize(size_t(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out->rgba.data() + size_t(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!data || !out) return false;
  *out = DecodedImage{};
  bool ok = false;
  if (StartsWith(data, size, "\x89PNG", 4)) ok = DecodePng(data, size, out);
  else if (StartsWith(data, size, "\xFF\xD8", 2)) ok = DecodeJpeg(data, size, MAX_IMAGE_SIDE, MAX_IMAGE_PIXELS, &out->width, &out->height, &out->rgba);
  else if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) ok = DecodeTiff(data, size, out);
  else if (StartsWith(data, size, "BM", 2)) ok = DecodeBmp(data, size, out);
  if (!ok) *out = DecodedImage{};
  return ok;
}

bool DecodeImageFile(const std::string& path, DecodedImage* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFileSource(path, MAX_IMAGE_FILE_BYTES, bytes)) return false;
  return DecodeImage(bytes.data(), bytes.size(), out);
}

}  // namespace platform::graphics
