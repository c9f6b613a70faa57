#pragma once
// Little-endian byte writer for building data-file fixtures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class ByteWriter {
 public:
  ByteWriter& U8(uint8_t v);
  ByteWriter& U16(uint16_t v);
  ByteWriter& U32(uint32_t v);
  ByteWriter& U64(uint64_t v);
  ByteWriter& I8(int8_t v) { return U8(uint8_t(v)); }
  ByteWriter& I16(int16_t v) { return U16(uint16_t(v)); }
  ByteWriter& I32(int32_t v) { return U32(uint32_t(v)); }
  ByteWriter& I64(int64_t v) { return U64(uint64_t(v)); }
  ByteWriter& F32(float v);
  ByteWriter& F64(double v);
  ByteWriter& Bytes(const void* data, size_t size);
  ByteWriter& Bytes(std::string_view data) { return Bytes(data.data(), data.size()); }
  ByteWriter& Bytes(const std::vector<uint8_t>& data) { return Bytes(data.data(), data.size()); }
  ByteWriter& Fill(uint8_t value, size_t count);

  // A string as a 32-bit length followed by its bytes; with `terminator` the length counts a trailing 0
  // byte, which is written too.
  ByteWriter& String32(std::string_view s, bool terminator = true);
  // The same with a 16-bit or 8-bit length.
  ByteWriter& String16(std::string_view s, bool terminator = true);
  ByteWriter& String8(std::string_view s, bool terminator = true);

  // Overwrites a 32-bit value at an offset already written (for sizes and offsets known later).
  void PatchU32(size_t offset, uint32_t v);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  std::string AsString() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace test
