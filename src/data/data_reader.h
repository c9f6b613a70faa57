#pragma once
// A bounded cursor over the bytes of a data file. Every read checks the bytes left; the first read that
// would pass the end fails the whole reader, after which every read gives 0 or an empty text and the
// position stays where it was. Counts are checked against the bytes left before anything is sized by them.

#include <cstddef>
#include <cstdint>
#include <string>

class DataReader {
 public:
  // `utf8`: the file's texts are UTF-8; otherwise they are in the game's code page and are converted.
  DataReader(const uint8_t* data, size_t size, size_t position, bool utf8);

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Position() const { return position_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - position_; }
  bool Utf8() const { return utf8_; }

  uint8_t U8();
  int8_t I8() { return int8_t(U8()); }
  int16_t I16();
  int32_t I32();
  void Skip(size_t n);
  void Bytes(void* out, size_t n);

  // An i32 byte count and that many bytes; the text is the bytes up to the first 0, converted to UTF-8
  // unless the file is UTF-8.
  std::string String();

  // An i32 count of elements of at least `minBytes` bytes each. A negative count, or one whose elements
  // cannot fit in the bytes left, fails the reader and gives 0.
  int32_t Count(size_t minBytes);
  // Checks a count read in another form (a signed byte, a count taken from a header) the same way.
  bool CheckCount(int64_t count, size_t minBytes);

  // A reader over the same bytes at another offset (for tables the file points to).
  DataReader At(size_t offset) const;

 private:
  bool Take(size_t n);

  const uint8_t* data_;
  size_t size_;
  size_t position_;
  bool utf8_;
  bool ok_ = true;
};

// Converts a text of the game's code page (the locale of `gCharsetIndex`) into UTF-8.
std::string GameTextToUtf8(const char* text, size_t length);
