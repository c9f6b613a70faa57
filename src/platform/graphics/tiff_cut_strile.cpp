#include "platform/graphics/internal/tiff_cut_strile.h"

#include "platform/graphics/internal/tiff_directory.h"

namespace platform::graphics {

ReadPatch CutStrileByteCount(const uint8_t* data, size_t size) {
  ReadPatch patch;
  const TiffDirectory directory(data, size);
  TiffEntry offsets = directory.Find(273), counts = directory.Find(279);  // strip offsets and byte counts
  if (offsets.width == 0) offsets = directory.Find(324), counts = directory.Find(325);  // tiles'
  // The patch replaces at most 4 bytes: a count of 8 bytes (BigTIFF) is left as it stands.
  if (offsets.width == 0 || counts.width == 0 || counts.width > 4 || offsets.count != counts.count)
    return patch;
  for (uint64_t s = 0; s < offsets.count; ++s) {
    const uint64_t offset = directory.Value(offsets, s), bytes = directory.Value(counts, s);
    if (offset < size && offset + bytes > size) {
      patch.Set(counts.at + size_t(s) * counts.width, uint32_t(size - offset), counts.width,
                directory.BigEndian());
      break;
    }
  }
  return patch;
}

}  // namespace platform::graphics
