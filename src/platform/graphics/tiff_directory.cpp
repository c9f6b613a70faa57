/*
 * Looks up entries and their values in the first directory of a classic or BigTIFF file held in
 * memory. The constructor settles the byte order, format and directory position that Find and
 * Value rely on. Number does the reading and gives 0 for bytes outside the buffer, so a damaged
 * offset reads as 0.
 */
#include "platform/graphics/internal/tiff_directory.h"

namespace platform::graphics {

TiffDirectory::TiffDirectory(const uint8_t* data, size_t size) : data_(data), size_(size) {
  if (size < 16) return;
  // Set before the first call of Number, which depends on it.
  bigEndian_ = data[0] == 'M';
  big_ = Number(2, 2) == 43;
  directory_ = size_t(big_ ? Number(8, 8) : Number(4, 4));
  entries_ = Number(directory_, big_ ? 8 : 2);
}

uint64_t TiffDirectory::Number(size_t at, size_t width) const {
  if (at > size_ || width > size_ - at) return 0;
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint64_t(data_[at + (bigEndian_ ? width - 1 - i : i)]) << (8 * i);
  return v;
}

TiffEntry TiffDirectory::Find(uint16_t tag) const {
  const size_t entrySize = big_ ? 20 : 12, first = directory_ + (big_ ? 8 : 2);
  for (uint64_t i = 0; i < entries_ && first + i * entrySize + entrySize <= size_; ++i) {
    const size_t at = first + size_t(i) * entrySize;
    if (Number(at, 2) != tag) continue;
    const uint64_t type = Number(at + 2, 2), count = Number(at + 4, big_ ? 8 : 4);
    const size_t width = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;  // SHORT, LONG, LONG8
    const size_t inline_ = big_ ? 8 : 4, values = at + (big_ ? 12 : 8);
    if (width == 0) return {tag, 0, count, values};
    // In a classic file two SHORTs fit the 4-byte field; with three, the field holds their offset
    // instead.
    const bool inEntry = count <= inline_ / width;
    return {tag, width, count, inEntry ? values : size_t(Number(values, inline_))};
  }
  return {};
}

uint64_t TiffDirectory::Value(const TiffEntry& entry, uint64_t i) const {
  if (entry.width == 0 || i >= entry.count || i > size_ / entry.width) return 0;
  return Number(entry.at + size_t(i) * entry.width, entry.width);
}

}  // namespace platform::graphics
