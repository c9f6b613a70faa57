#pragma once
// A database source over a cursor of the data file's bytes: the type records of one file are skipped and
// read through copies of it on several threads at once. It fails as the file stream does (a count that does
// not fit in the bytes left to the file's end fails it for good), so a record reads the same through either.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/database_source.h"
#include "files/byte_cursor.h"

class CursorDatabaseSource final : public DatabaseSource {
 public:
  CursorDatabaseSource(const ByteCursor& cursor, bool utf8) : cursor_(cursor), utf8_(utf8) {}

  const ByteCursor& Cursor() const { return cursor_; }
  // The same bytes from `position` on, with the allowance of elements of no bytes as it stands.
  void MoveTo(size_t position);

  bool ReadInt(int32_t& out) override;
  bool ReadInts(int32_t* out, int32_t count) override;
  bool ReadText(std::string& out) override;
  bool ReadStoredText(std::string& out) override;
  void FinishTexts(std::string* texts, size_t count) override;
  bool Fits(int64_t count, int64_t minBytes) override;

  // Moves past `count` integers, or one stored text, with the checks of the reads above.
  bool SkipInts(int32_t count);
  bool SkipStoredText();

 private:
  ByteCursor cursor_;
  bool utf8_;
};
