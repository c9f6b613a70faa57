#pragma once
// A read stream on one archived file. Packed or coded files are decoded whole at the first read (so asking
// the size costs nothing); plain files are read straight from the image or, on an archive opened from a file,
// with positioned reads on the archive's one descriptor.

#include <cstdint>
#include <string_view>
#include <vector>

#include "files/archive_bytes.h"
#include "files/archive_format.h"

struct PackedArchive;

struct PackedArchiveStream {
  PackedArchive* archive = nullptr;
  ArchiveFileRecord record;
  uint64_t dataStart = 0;  // absolute offset of the stored data
  ArchiveBytes decoded;    // a packed file's data, decoded whole
  bool decodedWhole = false;
  bool packed = false;   // LZ-packed or Huffman-coded
  bool damaged = false;  // decoding failed; reads fail
  bool noKey = false;
  uint8_t key[ARCHIVE_KEY_SIZE] = {};
  bool atEnd = false;
  uint64_t position = 0;
  bool async = false;  // accepted; reads are synchronous
};

// 0 on success, -1 when the path names no file of the archive.
int OpenArchiveStream(PackedArchiveStream& stream, PackedArchive& archive, std::string_view path, bool async);
// Bytes read (0 at the end), or -1 when the file's data is damaged or cannot be read. Memory refused for the
// decoding throws std::bad_alloc and leaves the stream as it was.
int64_t ReadArchiveStream(PackedArchiveStream& stream, void* buffer, uint64_t count);
// Copies `n` stored bytes of the stream's file from `position` (counted from its first stored byte, which
// must lie within the archive), deciphered. False when the archive file cannot be read there.
bool ReadArchiveStored(const PackedArchiveStream& stream, uint64_t position, uint8_t* out, size_t n);
int SeekArchiveStream(PackedArchiveStream& stream, int64_t offset, int origin);
int64_t TellArchiveStream(const PackedArchiveStream& stream);
int ArchiveStreamAtEnd(const PackedArchiveStream& stream);
int CheckArchiveStreamIdle(const PackedArchiveStream& stream);
int CloseArchiveStream(PackedArchiveStream& stream);
