#pragma once
// The one byte buffer through which every savable object writes itself into a save file and reads itself
// back. Writing runs twice over the same writers: a measure pass that only counts bytes, then a write pass
// into a buffer allocated once from the measured size. Reads check every field against the size of the file;
// the first field that would pass the end sets the sticky overrun flag.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_cursor.h"

constexpr int16_t SAVE_VERSION = 142;
// Saves older than this hold compiled message text in its older form.
constexpr int16_t SAVE_VERSION_COMPILED_TEXT = 125;

// Longest texts that the count forms can carry (the count includes the terminating 0).
constexpr int32_t TEXT8_MAX_BYTES = 254;
constexpr int32_t TEXT16_MAX_BYTES = 32766;

class SaveBuffer {
 public:
  uint8_t* data = nullptr;  // the buffer; owned, freed by Release
  int32_t position = 0;     // offset of the next field
  int32_t size = 0;         // valid bytes while reading
  int32_t lastWidth = 0;    // width of the last field (a text's count for a text)
  int32_t measureOnly = 0;  // 1 during the measure pass
  bool overrun = false;     // set by a read that would pass `size`, or a write past the measured size
  int32_t textIsUtf8 = 1;   // 0: texts of the file being read are in the game's code page
  int16_t saveVersion = SAVE_VERSION;
  bool databaseMode = false;  // database types and records read and write through this buffer
  // Texts that a writer had to shorten to fit their count form (counted in both passes).
  int32_t clampedTexts = 0;

  void BeginMeasure();
  void BeginWrite();

  void WriteByte(int32_t value);
  void WriteShort(int32_t value);
  void WriteInt(int32_t value);
  // Texts longer than their form allows are cut at a UTF-8 character boundary, so the stream stays readable.
  void WriteText8(std::string_view text);
  void WriteText16(std::string_view text);
  void WriteText32(std::string_view text);
  void WriteBlock(const void* bytes, int32_t n);

  // Takes the bytes of a whole file.
  void BeginRead(std::vector<uint8_t> bytes);
  bool ReadByte(uint8_t& out);
  bool ReadByte(int8_t& out);
  bool ReadShort(int16_t& out);
  bool ReadInt(int32_t& out);
  bool ReadText8(std::string& out);
  bool ReadText16(std::string& out);
  bool ReadText32(std::string& out);
  bool ReadBlock(void* bytes, int32_t n);

  void Release();

  // Bytes left to read.
  int32_t Remaining() const { return size > position ? size - position : 0; }

 private:
  // The place of the next `width` bytes (null in the measure pass or when refused), advancing past them.
  uint8_t* WriteSpace(int32_t width);
  void WriteField(const void* bytes, int32_t width);
  void WriteText(std::string_view text, int32_t countWidth, int32_t maxBytes);
  // Reads go through a bounded cursor at `position`; a field that is not all there sets `overrun`.
  ByteCursor ReadCursor() const;
  const uint8_t* TakeField(int32_t width);
  bool ReadField(void* out, int32_t width);
  bool ReadText(std::string& out, int32_t countWidth, bool convert);

  std::vector<uint8_t> storage_;
};

extern SaveBuffer gSaveBuffer;
