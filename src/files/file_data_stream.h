#pragma once
// The one read buffer through which the data-file loaders parse a file: the whole file in memory, a read
// position and the file's text encoding. Reads are little-endian and go through the bounded cursor; a read
// past the end fails the stream once and for all (every later read fails too), so a loader checks Failed()
// after a group of reads.

#include <cstdint>
#include <string>
#include <vector>

#include "files/byte_cursor.h"

class FileDataStream {
 public:
  std::vector<uint8_t> buffer;  // the whole file
  int size = 0;                 // bytes in the buffer
  int position = 0;             // next byte to read
  bool utf8 = false;            // strings are UTF-8; otherwise in the game's code page

  // Reads the whole file through the file layer. False (and an empty stream) when it cannot be opened or
  // read.
  bool Load(const std::string& path);
  // Takes bytes already in memory (a save file, a test fixture).
  void LoadFromMemory(std::vector<uint8_t> bytes);
  // Frees the buffer.
  void Release();
  // Gives the memory of the bytes [from, to) back once a loader has parsed them (whole pages only); they read
  // as 0 afterwards, the rest of the buffer stays as it was.
  void DiscardBytes(int from, int to);

  int32_t ReadInt32();
  int16_t ReadInt16();
  uint8_t ReadByte();
  // An int32 byte count n, then n bytes; the text ends at the first NUL. Converted to UTF-8 unless `utf8`.
  std::string ReadString();
  // The same text as stored, not converted.
  std::string ReadRawString();

  bool Failed() const { return failed_; }
  int Remaining() const { return size - position; }

  // A cursor at the stream's position over its bytes (failed when the stream is), and taking back the
  // position and the failure a cursor reached: the reads above go through one.
  ByteCursor Cursor() const;
  void Settle(const ByteCursor& cursor);

 private:
  bool failed_ = false;
};

// A stored text at the cursor: an int32 byte count n, then n bytes; the text ends at the first NUL. Empty (and
// the cursor failed) when the count is negative or the bytes are not all there.
std::string ReadStoredTextAt(ByteCursor& cursor);

// The program's one stream (main thread only; loaders do not nest).
extern FileDataStream gFileDataStream;
