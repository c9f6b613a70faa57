#include "data/data_reader.h"

#include <cstring>

DataReader::DataReader(const uint8_t* data, size_t size, size_t position, bool utf8)
    : data_(data), size_(size), position_(position <= size ? position : size), utf8_(utf8) {
  if (position > size) ok_ = false;
}

bool DataReader::Take(size_t n) {
  if (!ok_ || n > Remaining()) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t DataReader::U8() {
  if (!Take(1)) return 0;
  return data_[position_++];
}

int16_t DataReader::I16() {
  if (!Take(2)) return 0;
  const uint8_t* p = data_ + position_;
  position_ += 2;
  return int16_t(uint16_t(p[0] | p[1] << 8));
}

int32_t DataReader::I32() {
  if (!Take(4)) return 0;
  const uint8_t* p = data_ + position_;
  position_ += 4;
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void DataReader::Skip(size_t n) {
  if (Take(n)) position_ += n;
}

void DataReader::Bytes(void* out, size_t n) {
  if (!Take(n)) return;
  if (n > 0) std::memcpy(out, data_ + position_, n);
  position_ += n;
}

std::string DataReader::String() {
  const int32_t count = I32();
  if (count < 0 || !Take(size_t(count))) {
    ok_ = false;
    return {};
  }
  const char* text = reinterpret_cast<const char*>(data_ + position_);
  position_ += size_t(count);
  const size_t length = strnlen(text, size_t(count));
  if (utf8_) return std::string(text, length);
  return GameTextToUtf8(text, length);
}

bool DataReader::CheckCount(int64_t count, size_t minBytes) {
  if (!ok_ || count < 0 || uint64_t(count) * minBytes > Remaining()) {
    ok_ = false;
    return false;
  }
  return true;
}

int32_t DataReader::Count(size_t minBytes) {
  const int32_t count = I32();
  return CheckCount(count, minBytes) ? count : 0;
}

DataReader DataReader::At(size_t offset) const {
  DataReader other(data_, size_, offset, utf8_);
  if (!ok_) other.ok_ = false;
  return other;
}
