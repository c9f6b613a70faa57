#include "platform/graphics/internal/bmp_codec.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/graphics/internal/picture_orientation.h"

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

// An uncompressed 24- or 32-bit BMP, whose rows SDL can read where they lie in the file: its masks as SDL's
// reader takes them (32-bit pixels without bit fields: alpha in the top byte unless every alpha byte is 0,
// then opaque; bit fields: the header's masks, alpha only from a header of 56 bytes or more).
struct InPlaceBmp {
  int width = 0, height = 0, bits = 0;
  bool topDown = false;
  uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
};

bool AnyAlpha(const uint8_t* pixels, size_t bytes) {
  for (size_t i = 3; i < bytes; i += 4)
    if (pixels[i] != 0) return true;
  return false;
}

// Whether the BMP (its header checked) is read in place, with its layout.
bool IsInPlaceBmp(const uint8_t* data, size_t size, InPlaceBmp* bmp) {
  const uint32_t headerSize = Le32(data + 14);
  if (headerSize < 40 || headerSize == 64) return false;
  const int32_t height = int32_t(Le32(data + 22));
  const uint32_t compression = Le32(data + 30);
  bmp->width = int32_t(Le32(data + 18)), bmp->height = height < 0 ? -height : height;
  bmp->bits = int(Le16(data + 28)), bmp->topDown = height < 0;
  const size_t pixelBytes = size_t(bmp->width) * 4 * bmp->height;
  if (compression == 0 && bmp->bits == 24) return true;
  if (compression == 0 && bmp->bits == 32) {
    if (AnyAlpha(data + Le32(data + 10), pixelBytes)) bmp->masks[3] = 0xFF000000;
    return true;
  }
  if (compression != 3 || bmp->bits != 32 || size < 14 + 56) return false;
  for (int i = 0; i < 4; ++i) bmp->masks[i] = i < 3 || headerSize >= 56 ? Le32(data + 54 + 4 * i) : 0;
  return true;
}

// A plain copy of `from` into the picture's RGBA pixels, as a conversion makes it: no blending, no colour
// key.
bool CopyToRgba(SDL_Surface* from, DecodedImage* out) {
  const int w = from->w, h = from->h;
  out->rgba.resize(size_t(w) * h * 4);
  Surface rgba(
      SDL_CreateRGBSurfaceWithFormatFrom(out->rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888));
  if (!rgba || SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE) != 0 ||
      SDL_SetColorKey(from, SDL_FALSE, 0) != 0 || SDL_BlitSurface(from, nullptr, rgba.get(), nullptr) != 0)
    return false;
  out->width = w;
  out->height = h;
  return true;
}

// The file's rows as SDL's surface, without a copy, blitted into the picture and turned over when the file
// stores its bottom row first: the decode holds the file and the picture only.
bool DecodeInPlace(const uint8_t* data, const InPlaceBmp& bmp, DecodedImage* out) {
  const int pitch = (bmp.width * bmp.bits + 31) / 32 * 4;
  Surface rows(SDL_CreateRGBSurfaceFrom(const_cast<uint8_t*>(data + Le32(data + 10)), bmp.width, bmp.height,
                                        bmp.bits, pitch, bmp.masks[0], bmp.masks[1], bmp.masks[2],
                                        bmp.masks[3]));
  if (!rows || !CopyToRgba(rows.get(), out)) return false;
  if (!bmp.topDown) TurnUpsideDown(&out->rgba, size_t(bmp.width), size_t(bmp.height));
  return true;
}

}  // namespace

// An uncompressed 24- or 32-bit file is read in place; every other layout by SDL's reader, whose surface in
// the file's own pixel format (at most 16 bits a pixel) is converted straight into the picture's RGBA pixels.
// Either way the decode holds the file and at most about one more picture's size.
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!BmpHeaderOk(data, size)) return false;
  InPlaceBmp bmp;
  if (IsInPlaceBmp(data, size, &bmp)) return DecodeInPlace(data, bmp, out);
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
  if (!rw) return false;
  Surface surface(SDL_LoadBMP_RW(rw, 1));
  return surface && DecodableSize(surface->w, surface->h) && CopyToRgba(surface.get(), out);
}

}  // namespace platform::graphics
