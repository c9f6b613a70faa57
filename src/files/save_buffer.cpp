/*
 * Stores integers and counted texts low byte first and reads them back; blocks are copied as they
 * are. Every write goes through WriteSpace and every read through TakeField, and both advance the
 * shared position. A save calls BeginMeasure, runs its writers, calls BeginWrite and runs the same
 * writers again; a load starts with BeginRead. Once a field is refused, overrun makes the later
 * ones fail too, until the next Begin call clears it.
 */
#include "files/save_buffer.h"

#include <algorithm>
#include <cstring>

#include "files/text_conversion.h"
#include "messages/locale_names.h"

SaveBuffer gSaveBuffer;

namespace {

// Length of `text` cut to at most `maxBytes` without splitting a UTF-8 character.
size_t ClampAtUtf8Boundary(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // text[n] is the first byte dropped, so stepping back while it is a continuation byte ends at
  // the start of a character. With maxBytes 254 and a three-byte character at 253 to 255, n goes
  // from 254 to 253 and the whole character is left out.
  size_t n = maxBytes;
  while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

void SaveBuffer::BeginMeasure() {
  position = 0;
  overrun = false;
  measureOnly = 1;
  clampedTexts = 0;
}

void SaveBuffer::BeginWrite() {
  // The measured total is still in position here, so it must be taken before the reset below.
  const int32_t measured = position;
  storage_.assign(size_t(measured) + 100, 0);
  data = storage_.data();
  position = 0;
  overrun = false;
  measureOnly = 0;
  clampedTexts = 0;
}

uint8_t* SaveBuffer::WriteSpace(int32_t width) {
  // The write pass holds what the measure pass counted (and 100 bytes more); a writer that writes more
  // the second time, or a negative width, sets the overrun flag and every later write is refused.
  const int64_t capacity = measureOnly ? INT32_MAX : int64_t(storage_.size());
  // The subtraction is done in 64 bits and compared before position moves, so position can neither
  // pass the capacity nor overflow, even while measuring.
  if (overrun || width < 0 || width > capacity - position) {
    overrun = true;
    return nullptr;
  }
  uint8_t* space = measureOnly ? nullptr : data + position;
  position += width;
  lastWidth = width;
  return space;
}

void SaveBuffer::WriteField(const void* bytes, int32_t width) {
  if (uint8_t* space = WriteSpace(width)) std::memcpy(space, bytes, size_t(width));
}

void SaveBuffer::WriteByte(int32_t value) {
  const uint8_t b = uint8_t(value);
  WriteField(&b, 1);
}

void SaveBuffer::WriteShort(int32_t value) {
  const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  WriteField(b, 2);
}

void SaveBuffer::WriteInt(int32_t value) {
  const uint32_t v = uint32_t(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  WriteField(b, 4);
}

void SaveBuffer::WriteText(std::string_view text, int32_t countWidth, int32_t maxBytes) {
  const size_t kept = ClampAtUtf8Boundary(text, size_t(maxBytes));
  if (kept != text.size()) ++clampedTexts;
  const int32_t count = int32_t(kept) + 1;
  // The count and the text go in whole or not at all.
  const int64_t width = int64_t(countWidth) + count;
  // A total too large for an int32_t is passed as -1, which WriteSpace refuses.
  uint8_t* space = WriteSpace(width > INT32_MAX ? -1 : int32_t(width));
  // Replaces the width set by WriteSpace, which included the count's own bytes.
  lastWidth = count;
  if (!space) return;
  // Low byte first: a count of 300 in two bytes is stored as 44, 1.
  for (int32_t b = 0; b < countWidth; ++b) space[b] = uint8_t(uint32_t(count) >> (8 * b));
  std::memcpy(space + countWidth, text.data(), kept);
  space[size_t(countWidth) + kept] = 0;
}

void SaveBuffer::WriteText8(std::string_view text) { WriteText(text, 1, TEXT8_MAX_BYTES); }
void SaveBuffer::WriteText16(std::string_view text) { WriteText(text, 2, TEXT16_MAX_BYTES); }
void SaveBuffer::WriteText32(std::string_view text) { WriteText(text, 4, INT32_MAX - 1); }

void SaveBuffer::WriteBlock(const void* bytes, int32_t n) { WriteField(bytes, n); }

void SaveBuffer::BeginRead(std::vector<uint8_t> bytes) {
  storage_ = std::move(bytes);
  data = storage_.data();
  size = int32_t(storage_.size());
  position = 0;
  overrun = false;
  measureOnly = 0;
}

ByteCursor SaveBuffer::ReadCursor() const {
  ByteCursor cursor(data, size_t(std::max(size, 0)), size_t(std::max(position, 0)));
  // The cursor is built anew for each read, so an earlier overrun has to be carried into it.
  if (overrun || position < 0) cursor.Fail();
  return cursor;
}

// The result points into storage_ and is valid only until the buffer is refilled or released. A
// refused field leaves position where it was.
const uint8_t* SaveBuffer::TakeField(int32_t width) {
  ByteCursor cursor = ReadCursor();
  const uint8_t* field = width >= 0 ? cursor.Take(size_t(width)) : nullptr;
  if (!field) {
    overrun = true;
    return nullptr;
  }
  position = int32_t(cursor.Position());
  lastWidth = width;
  return field;
}

bool SaveBuffer::ReadField(void* out, int32_t width) {
  const uint8_t* field = TakeField(width);
  if (field && width > 0) std::memcpy(out, field, size_t(width));
  return field != nullptr;
}

bool SaveBuffer::ReadByte(uint8_t& out) { return ReadField(&out, 1); }
bool SaveBuffer::ReadByte(int8_t& out) { return ReadField(&out, 1); }

bool SaveBuffer::ReadShort(int16_t& out) {
  uint8_t b[2];
  if (!ReadField(b, 2)) return false;
  out = int16_t(uint16_t(b[0] | b[1] << 8));
  return true;
}

bool SaveBuffer::ReadInt(int32_t& out) {
  uint8_t b[4];
  if (!ReadField(b, 4)) return false;
  // Widened to unsigned before shifting, since a top byte of 128 or more would not fit a signed
  // int.
  out = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

bool SaveBuffer::ReadText(std::string& out, int32_t countWidth, bool convert) {
  int32_t count = 0;
  if (countWidth == 1) {
    uint8_t c;
    if (!ReadByte(c)) return false;
    count = c;
  } else if (countWidth == 2) {
    int16_t c;
    if (!ReadShort(c)) return false;
    // Sign-extended, so a stored count of 32768 or more turns negative and is refused below.
    count = c;
  } else if (!ReadInt(count)) {
    return false;
  }
  // Writers never store a count below 1 (it always holds the terminating 0): such a file is damaged.
  const uint8_t* field = count >= 1 ? TakeField(count) : nullptr;
  if (!field) {
    overrun = true;
    return false;
  }
  const char* text = reinterpret_cast<const char*>(field);
  // The text ends at its first 0, but position has already passed all count bytes, so the next
  // field is still found.
  const size_t length = strnlen(text, size_t(count));
  if (convert && !textIsUtf8) {
    // Saves of older versions hold texts in the game's code page, compiled message sequences kept intact.
    out = CompiledTextToUtf8(std::string_view(text, length), CurrentLocaleName());
  } else {
    out.assign(text, length);
  }
  return true;
}

// Never converted, whatever textIsUtf8 says, unlike the two longer forms.
bool SaveBuffer::ReadText8(std::string& out) { return ReadText(out, 1, false); }
bool SaveBuffer::ReadText16(std::string& out) { return ReadText(out, 2, true); }
bool SaveBuffer::ReadText32(std::string& out) { return ReadText(out, 4, true); }

bool SaveBuffer::ReadBlock(void* bytes, int32_t n) { return ReadField(bytes, n); }

void SaveBuffer::Release() {
  storage_.clear();
  // clear alone keeps the capacity; this asks for the memory itself to be given back.
  storage_.shrink_to_fit();
  data = nullptr;
  position = 0;
  size = 0;
}
