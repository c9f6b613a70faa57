#pragma once
// The bounded cursor of the data-file loaders, with the file's texts. Every read checks the bytes left; the
// first read that would pass the end fails the whole reader, after which every read gives 0 or an empty
// text and the position stays where it was. Counts are checked against the bytes left before anything is
// sized by them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/byte_cursor.h"

class DataReader : public ByteCursor {
 public:
  // `utf8`: the file's texts are UTF-8; otherwise they are in the game's code page and are converted.
  DataReader(const uint8_t* data, size_t size, size_t position, bool utf8)
      : ByteCursor(data, size, position), utf8_(utf8) {}

  bool Utf8() const { return utf8_; }

  // An i32 byte count and that many bytes; the text is the bytes up to the first 0, converted to UTF-8
  // unless the file is UTF-8.
  std::string String();

  // An i32 count of elements of at least `minBytes` bytes each. A negative count, or one whose elements
  // cannot fit in the bytes left, fails the reader and gives 0.
  int32_t Count(size_t minBytes);

  // A reader over the same bytes at another offset (for tables the file points to).
  DataReader At(size_t offset) const;

 private:
  bool utf8_;
};

// Converts a text of the game's code page (the locale of `gCharsetIndex`) into UTF-8.
std::string GameTextToUtf8(const char* text, size_t length);
