#pragma once
// The bounded cursor every binary reader reads through (data files, save files): a view of bytes and a
// position. Every read checks the bytes left; the first read that would pass the end fails the cursor once
// and for all, after which every read gives 0 (or null) and the position stays where it was. Values are
// little-endian.

#include <cstddef>
#include <cstdint>

class ByteCursor {
 public:
  // A position beyond `size` fails the cursor at once.
  ByteCursor(const uint8_t* data, size_t size, size_t position)
      : data_(data), size_(size), position_(position <= size ? position : size), ok_(position <= size) {}

  const uint8_t* Data() const { return data_; }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Position() const { return position_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - position_; }

  // The address of the next `n` bytes, moving past them; null when they are not all there.
  const uint8_t* Take(size_t n) {
    if (!ok_ || n > Remaining()) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + position_;
    position_ += n;
    return p;
  }

  uint8_t U8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  int8_t I8() { return int8_t(U8()); }
  int16_t I16() {
    const uint8_t* p = Take(2);
    return p ? int16_t(uint16_t(p[0] | p[1] << 8)) : 0;
  }
  int32_t I32() {
    const uint8_t* p = Take(4);
    return p ? int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) : 0;
  }
  void Skip(size_t n) { Take(n); }
  // Copies `n` bytes into `out`; nothing when they are not all there.
  bool Bytes(void* out, size_t n);

  // True when `count` elements of at least `minBytes` bytes each fit in the bytes left; a negative count
  // never fits. Otherwise the cursor fails.
  bool CheckCount(int64_t count, size_t minBytes) {
    if (!ok_ || count < 0 || uint64_t(count) * minBytes > Remaining()) {
      ok_ = false;
      return false;
    }
    return true;
  }

 protected:
  const uint8_t* data_;
  size_t size_;
  size_t position_;
  bool ok_;
};
