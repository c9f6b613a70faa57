#include "platform/graphics/internal/bmp_layout.h"

#include <algorithm>

#include "platform/graphics/image_decode.h"

namespace platform::graphics {
namespace {

// Whether the format defines the compression for the depth: none at any depth, run-length at 8 bits (1) and
// 4 bits (2), bit fields (3, with alpha 6) at 16 and 32 bits in a Windows header (an OS/2 header's 3 is a
// coding of its own).
bool KnownCoding(const BmpLayout& l) {
  switch (l.compression) {
    case 0:
      return true;
    case 1:
      return l.bits == 8;
    case 2:
      return l.bits == 4;
    case 3:
    case 6:
      return (l.bits == 16 || l.bits == 32) && l.headerSize >= 40 && l.headerSize != 64;
    default:
      return false;
  }
}

}  // namespace

bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout) {
  if (size < 26) return false;
  const uint32_t headerSize = Le32(data + 14);
  int64_t w, h;
  BmpLayout& l = *layout;
  l.headerSize = headerSize, l.pixelsAt = Le32(data + 10);
  if (headerSize == 12) {
    w = Le16(data + 18), h = Le16(data + 20), l.bits = int(Le16(data + 24)), l.compression = 0;
  } else {
    if (headerSize < 16 || size < 14 + size_t(std::min<uint32_t>(headerSize, 40))) return false;
    w = int32_t(Le32(data + 18)), h = int32_t(Le32(data + 22)), l.bits = int(Le16(data + 28));
    l.compression = headerSize >= 20 ? Le32(data + 30) : 0;
  }
  l.topDown = h < 0;
  if (h < 0) h = -h;
  if (!DecodableSize(w, h) || l.bits <= 0 || l.bits > 32 || !KnownCoding(l)) return false;
  l.width = int(w), l.height = int(h);
  // Run-length: 8 bits a pixel (1) or 4 (2), stored bottom row first (the format has no top-down form); the
  // decoder checks the codes.
  if (l.compression == 1 || l.compression == 2)
    return !l.topDown && l.pixelsAt < size;
  const int64_t rowBytes = (w * l.bits + 31) / 32 * 4;
  return int64_t(l.pixelsAt) + rowBytes * h <= int64_t(size);
}

}  // namespace platform::graphics
