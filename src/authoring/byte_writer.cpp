/*
 * Builds a byte sequence in memory by appending to bytes_, lowest byte first. Wider integers are
 * split into narrower ones until U8 pushes single bytes, and floats go through the integer with
 * the same bits. The append calls return the writer, so they can be chained.
 */
#include "authoring/byte_writer.h"

#include <cstring>
#include <stdexcept>

namespace test {

ByteWriter& ByteWriter::U8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
ByteWriter& ByteWriter::U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
ByteWriter& ByteWriter::U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }

ByteWriter& ByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return U32(bits);
}

ByteWriter& ByteWriter::F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return U64(bits);
}

ByteWriter& ByteWriter::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return *this;
}

ByteWriter& ByteWriter::Fill(uint8_t value, size_t count) {
  bytes_.insert(bytes_.end(), count, value);
  return *this;
}

ByteWriter& ByteWriter::String32(std::string_view s, bool terminator) {
  U32(uint32_t(s.size() + (terminator ? 1 : 0)));
  Bytes(s);
  return terminator ? U8(0) : *this;
}

ByteWriter& ByteWriter::String16(std::string_view s, bool terminator) {
  U16(uint16_t(s.size() + (terminator ? 1 : 0)));
  Bytes(s);
  return terminator ? U8(0) : *this;
}

// The length is cut to 8 bits, so the text may have at most 254 bytes with the terminator or 255
// without: 255 plus the terminator would store 0.
ByteWriter& ByteWriter::String8(std::string_view s, bool terminator) {
  U8(uint8_t(s.size() + (terminator ? 1 : 0)));
  Bytes(s);
  return terminator ? U8(0) : *this;
}

void ByteWriter::PatchU32(size_t offset, uint32_t v) {
  // The field must already be there in full, as patching never grows the buffer: with 10 bytes
  // held, 6 is the last offset accepted.
  if (offset + 4 > bytes_.size()) throw std::out_of_range("PatchU32 past the end");
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = uint8_t(v >> (8 * i));
}

}  // namespace test
