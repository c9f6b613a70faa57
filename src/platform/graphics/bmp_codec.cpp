#include "platform/graphics/internal/bmp_codec.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace platform::graphics {
namespace {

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
  if (!DecodableSize(w, h < 0 ? -h : h) || bits <= 0 || bits > 32) return false;
  if (compression == 1 || compression == 2) return true;  // run-length: the decoder checks the runs
  const int64_t rowBytes = (w * bits + 31) / 32 * 4;
  return int64_t(Le32(data + 10)) + rowBytes * (h < 0 ? -h : h) <= int64_t(size);
}

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

// SDL's surface in the file's own pixel format is converted straight into the picture's RGBA pixels, so
// that the decode holds the file's surface and one RGBA copy at most.
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!BmpHeaderOk(data, size)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
  if (!rw) return false;
  Surface surface(SDL_LoadBMP_RW(rw, 1));
  if (!surface || !DecodableSize(surface->w, surface->h)) return false;
  const int w = surface->w, h = surface->h;
  out->rgba.resize(size_t(w) * h * 4);
  Surface rgba(
      SDL_CreateRGBSurfaceWithFormatFrom(out->rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888));
  // A plain copy, as a conversion makes it: no blending and no colour key.
  if (!rgba || SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0 ||
      SDL_SetColorKey(surface.get(), SDL_FALSE, 0) != 0 ||
      SDL_BlitSurface(surface.get(), nullptr, rgba.get(), nullptr) != 0)
    return false;
  out->width = w;
  out->height = h;
  return true;
}

}  // namespace platform::graphics
