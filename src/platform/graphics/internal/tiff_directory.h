#pragma once
// The first directory of a TIFF (classic or BigTIFF) read from the file's bytes, for what libtiff's reading
// of it does not tell: where a strip's byte count stands, and the tags as the file wrote them.

#include <cstddef>
#include <cstdint>

namespace platform::graphics {

// One entry: its tag, the width of its numbers (0 for types other than SHORT, LONG and LONG8), how many
// there are and where the first one stands.
struct TiffEntry {
  uint16_t tag = 0;
  size_t width = 0;
  uint64_t count = 0;
  size_t at = 0;
};

class TiffDirectory {
 public:
  TiffDirectory(const uint8_t* data, size_t size);

  bool BigEndian() const { return bigEndian_; }
  // The entry of `tag` (width 0 when the directory has none).
  TiffEntry Find(uint16_t tag) const;
  // Number `i` of the entry, in the file's byte order; 0 past the file's end.
  uint64_t Value(const TiffEntry& entry, uint64_t i) const;

 private:
  uint64_t Number(size_t at, size_t width) const;

  const uint8_t* data_;
  size_t size_;
  bool bigEndian_ = false, big_ = false;  // big_: BigTIFF (8-byte offsets and counts)
  size_t directory_ = 0;
  uint64_t entries_ = 0;
};

}  // namespace platform::graphics
