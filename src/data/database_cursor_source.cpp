/*
 * Reads integers and texts through a private copy of a byte cursor, so each source has its own
 * position. Counts are checked against the bytes left before they become sizes, and a refused
 * count fails the cursor.
 */
#include "data/database_cursor_source.h"

#include "files/file_data_stream.h"
#include "files/text_conversion.h"
#include "messages/locale_names.h"

void CursorDatabaseSource::MoveTo(size_t position) {
  cursor_ = ByteCursor(cursor_.Data(), cursor_.Size(), position);
}

bool CursorDatabaseSource::ReadInt(int32_t& out) {
  out = cursor_.I32();
  return cursor_.Ok();
}

bool CursorDatabaseSource::ReadInts(int32_t* out, int32_t count) {
  return Fits(count, 4) && cursor_.Bytes(out, size_t(count) * 4);
}

bool CursorDatabaseSource::ReadText(std::string& out) {
  // Read and conversion are separate steps so that a bulk reader can collect many stored texts and
  // convert them in one FinishTexts call.
  if (!ReadStoredText(out)) return false;
  FinishTexts(&out, 1);
  return true;
}

bool CursorDatabaseSource::ReadStoredText(std::string& out) {
  out = ReadStoredTextAt(cursor_);
  return cursor_.Ok();
}

void CursorDatabaseSource::FinishTexts(std::string* texts, size_t count) {
  if (!utf8_) CodePageTextsToUtf8(texts, count, CurrentLocaleName());
}

bool CursorDatabaseSource::Fits(int64_t count, int64_t minBytes) {
  if (cursor_.Ok() && CountFits(count, minBytes, int64_t(cursor_.Remaining()))) return true;
  cursor_.Fail();
  return false;
}

bool CursorDatabaseSource::SkipInts(int32_t count) {
  if (!Fits(count, 4)) return false;
  cursor_.Skip(size_t(count) * 4);
  return cursor_.Ok();
}

bool CursorDatabaseSource::SkipStoredText() {
  const int32_t count = cursor_.I32();
  // A negative length must fail here: as a size_t it would become a huge skip.
  if (count < 0) cursor_.Fail();
  if (cursor_.Ok()) cursor_.Skip(size_t(count));
  return cursor_.Ok();
}
