/*
 * Parses a data file held whole in memory. Loading fills the buffer and resets position and
 * failure; each typed read then builds a ByteCursor from that state, reads through it and settles
 * the result back. Neither loading nor releasing touches `utf8`, so the last file's value stays
 * until a loader sets it.
 */
#include "files/file_data_stream.h"

#include <algorithm>
#include <cstring>

#include "files/game_file.h"
#include "files/text_conversion.h"
#include "messages/locale_names.h"
#include "platform/system/memory_pages.h"

FileDataStream gFileDataStream;

bool FileDataStream::Load(const std::string& path) {
  Release();
  std::vector<uint8_t> bytes;
  if (!ReadGameNamedFile(path, bytes)) return false;
  LoadFromMemory(std::move(bytes));
  return true;
}

void FileDataStream::LoadFromMemory(std::vector<uint8_t> bytes) {
  buffer = std::move(bytes);
  size = int(buffer.size());
  position = 0;
  failed_ = false;
}

void FileDataStream::Release() {
  buffer.clear();
  buffer.shrink_to_fit();
  size = 0;
  position = 0;
  failed_ = false;
}

void FileDataStream::DiscardBytes(int from, int to) {
  from = std::max(from, 0);
  // The end is held to both `size` and the real buffer length, since `size` is a public field; an
  // empty or reversed range does nothing.
  to = std::min(to, int(std::min(size_t(std::max(size, 0)), buffer.size())));
  if (to > from) platform::DiscardPages(buffer.data() + from, size_t(to - from));
}

ByteCursor FileDataStream::Cursor() const {
  const size_t bytes = size < 0 ? 0 : std::min(size_t(size), buffer.size());
  // A negative position becomes one past the end: with 10 bytes, -1 gives 11.
  ByteCursor cursor(buffer.data(), bytes, position < 0 ? bytes + 1 : size_t(position));
  if (failed_) cursor.Fail();
  return cursor;
}

void FileDataStream::Settle(const ByteCursor& cursor) {
  // A position that was outside the bytes stays as it was (the cursor failed at once).
  if (position >= 0 && position <= size) position = int(cursor.Position());
  failed_ = !cursor.Ok();
}

int32_t FileDataStream::ReadInt32() {
  ByteCursor cursor = Cursor();
  const int32_t value = cursor.I32();
  Settle(cursor);
  return value;
}

int16_t FileDataStream::ReadInt16() {
  ByteCursor cursor = Cursor();
  const int16_t value = cursor.I16();
  Settle(cursor);
  return value;
}

uint8_t FileDataStream::ReadByte() {
  ByteCursor cursor = Cursor();
  const uint8_t value = cursor.U8();
  Settle(cursor);
  return value;
}

std::string ReadStoredTextAt(ByteCursor& cursor) {
  const int32_t count = cursor.I32();
  const char* start = count >= 0 ? reinterpret_cast<const char*>(cursor.Take(size_t(count))) : nullptr;
  if (!start) {
    // A negative count never reaches Take, so the failure has to be set here.
    cursor.Fail();
    return {};
  }
  // All `count` bytes are taken even when the text stops sooner: a count of 5 over "ab", NUL, "cd"
  // gives "ab", and the next read starts after the "d".
  const void* nul = count > 0 ? std::memchr(start, 0, size_t(count)) : nullptr;
  return std::string(start, nul ? static_cast<const char*>(nul) : start + count);
}

std::string FileDataStream::ReadRawString() {
  ByteCursor cursor = Cursor();
  std::string text = ReadStoredTextAt(cursor);
  Settle(cursor);
  return text;
}

std::string FileDataStream::ReadString() {
  std::string text = ReadRawString();
  if (utf8 || text.empty()) return text;
  return CodePageToUtf8(text.c_str(), nullptr, CurrentLocaleName());
}
