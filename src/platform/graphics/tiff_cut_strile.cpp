#include "platform/graphics/internal/tiff_cut_strile.h"

namespace platform::graphics {
namespace {

// The classic TIFF's numbers, in the file's byte order; reads past the end give 0.
struct TiffBytes {
  const uint8_t* data;
  size_t size;
  bool bigEndian;

  uint32_t Number(size_t at, size_t width) const {
    if (at > size || width > size - at) return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= uint32_t(data[at + (bigEndian ? width - 1 - i : i)]) << (8 * i);
    return v;
  }
};

// A directory entry holding one number per strip or tile: where the numbers stand and their width.
struct StrileArray {
  size_t at = 0, width = 0;
  uint32_t count = 0;
};

StrileArray ReadArray(const TiffBytes& file, size_t entry) {
  const uint32_t type = file.Number(entry + 2, 2), count = file.Number(entry + 4, 4);
  const size_t width = type == 3 ? 2 : type == 4 ? 4 : 0;  // SHORT or LONG
  if (width == 0) return {};
  return {uint64_t(count) * width <= 4 ? entry + 8 : file.Number(entry + 8, 4), width, count};
}

}  // namespace

ReadPatch CutStrileByteCount(const uint8_t* data, size_t size) {
  ReadPatch patch;
  if (size < 8) return patch;
  const TiffBytes file{data, size, data[0] == 'M'};
  const size_t directory = file.Number(4, 4), entries = file.Number(directory, 2);
  StrileArray offsets, counts;
  for (size_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + i * 12;
    const uint32_t tag = file.Number(entry, 2);
    if (tag == 273 || tag == 324) offsets = ReadArray(file, entry);  // strip or tile offsets
    if (tag == 279 || tag == 325) counts = ReadArray(file, entry);   // strip or tile byte counts
  }
  if (offsets.width == 0 || counts.width == 0 || offsets.count != counts.count) return patch;
  for (uint32_t s = 0; s < offsets.count; ++s) {
    const uint64_t offset = file.Number(offsets.at + s * offsets.width, offsets.width);
    const uint64_t bytes = file.Number(counts.at + s * counts.width, counts.width);
    if (offset < size && offset + bytes > size) {
      patch.Set(counts.at + s * counts.width, uint32_t(size - offset), counts.width, file.bigEndian);
      break;
    }
  }
  return patch;
}

}  // namespace platform::graphics
