#pragma once
// A few bytes of a file read as another value, where a decoder reads through a callback: the length of the
// chunk or strip a cut file ends in, read as the bytes the file still holds, so that the library hands every
// byte present to its decoder instead of refusing the piece the data ends in.

#include <cstddef>
#include <cstdint>

namespace platform::graphics {

struct ReadPatch {
  size_t at = SIZE_MAX;  // where the replaced bytes start in the file (SIZE_MAX: none)
  size_t length = 0;     // 1 to 4
  uint8_t bytes[4] = {};

  // Replaces the `width`-byte number at `where` with `value`, big-endian or little-endian.
  void Set(size_t where, uint32_t value, size_t width, bool bigEndian) {
    at = where, length = width;
    for (size_t i = 0; i < width; ++i) bytes[bigEndian ? width - 1 - i : i] = uint8_t(value >> (8 * i));
  }

  // Writes the replaced bytes into `to`, which holds `count` bytes of the file from `from`.
  void Apply(uint8_t* to, size_t from, size_t count) const {
    for (size_t i = 0; at != SIZE_MAX && i < length; ++i)
      if (at + i >= from && at + i - from < count) to[at + i - from] = bytes[i];
  }
};

}  // namespace platform::graphics
