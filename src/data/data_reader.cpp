/*
 * Decodes length-prefixed texts and bounded counts from a data file, failing the reader on a bad
 * length.
 */
#include "data/data_reader.h"

#include <cstring>

std::string DataReader::String() {
  const int32_t count = I32();
  const uint8_t* bytes = count >= 0 ? Take(size_t(count)) : nullptr;
  if (!bytes) {
    Fail();
    return {};
  }
  const char* text = reinterpret_cast<const char*>(bytes);
  const size_t length = strnlen(text, size_t(count));
  if (utf8_) return std::string(text, length);
  return GameTextToUtf8(text, length);
}

int32_t DataReader::Count(size_t minBytes) {
  const int32_t count = I32();
  return CheckCount(count, minBytes) ? count : 0;
}

DataReader DataReader::At(size_t offset) const {
  DataReader other(data_, size_, offset, utf8_);
  // A failed reader hands its failure on, since the offset may come from a failed read.
  if (!ok_) other.Fail();
  return other;
}
