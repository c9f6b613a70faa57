#include "platform/graphics/internal/bmp_codec.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/internal/bmp_layout.h"
#include "platform/graphics/internal/bmp_masked_pixels.h"
#include "platform/graphics/internal/bmp_run_length.h"

namespace platform::graphics {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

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

// An OS/2 header cut short, given to SDL's reader as the 40-byte header it reads, the missing fields 0 (the
// palette after it has the same 4-byte entries): a copy of the file with the header made whole.
std::vector<uint8_t> WithWholeHeader(const uint8_t* data, size_t size, uint32_t headerSize) {
  std::vector<uint8_t> copy(data, data + 14 + headerSize);
  copy.resize(14 + 40, 0);
  copy[14] = 40;
  copy.insert(copy.end(), data + 14 + headerSize, data + size);
  const uint32_t pixelsAt = Le32(data + 10) + (40 - headerSize);
  for (int i = 0; i < 4; ++i) copy[size_t(10 + i)] = uint8_t(pixelsAt >> (8 * i));
  return copy;
}

// Every other layout (uncompressed, at most 8 bits a pixel) by SDL's reader, whose surface in the file's own
// pixel format is converted straight into the picture's RGBA pixels.
bool DecodeWithSdl(const uint8_t* data, size_t size, DecodedImage* out) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
  if (!rw) return false;
  Surface surface(SDL_LoadBMP_RW(rw, 1));
  return surface && DecodableSize(surface->w, surface->h) && CopyToRgba(surface.get(), out);
}

}  // namespace

// An uncompressed 16-, 24- or 32-bit file is read here where its rows lie, a run-length one here code by
// code; every other layout by SDL's reader. Either way the decode holds the file and at most about one more
// picture's size.
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out) {
  BmpLayout layout;
  if (!ReadBmpLayout(data, size, &layout)) return false;
  BmpMasks masks;
  if (IsMaskedBmp(data, size, layout, &masks)) {
    DecodeMaskedBmp(data, layout, masks, out);
    return true;
  }
  if (layout.compression == 1 || layout.compression == 2) return DecodeRunLengthBmp(data, size, layout, out);
  // What is left for SDL is uncompressed: bit fields whose masks cannot be read are refused, not guessed.
  if (layout.compression != 0) return false;
  if (layout.headerSize > 12 && layout.headerSize < 40) {
    const std::vector<uint8_t> whole = WithWholeHeader(data, size, layout.headerSize);
    return DecodeWithSdl(whole.data(), whole.size(), out);
  }
  return DecodeWithSdl(data, size, out);
}

}  // namespace platform::graphics
