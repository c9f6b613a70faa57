#pragma once
// A sequential decoding of one packed or coded archived file in bounded memory, whatever its size: the stored
// bytes are read in pieces (deciphered by position), the Huffman stage keeps its bits from one piece to the
// next, and the LZ stage keeps the last 16 MiB of its output, as far as a copy reaches.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/archive_bytes.h"

struct PackedArchiveStream;

// The buffers of a decoding, kept from one file to the next so that later files reuse their pages.
struct ArchiveDecodeSpace {
  ArchiveBytes coded;    // Huffman stream bytes at hand
  ArchiveBytes lzBody;   // LZ stream bytes at hand
  ArchiveBytes history;  // LZ output: the bytes copies may reach and those not yet handed out
};

class ArchiveFileDecoder {
 public:
  // `stream` is open on a packed or coded file and outlives the decoder; stored bytes are read at most
  // `piece` (at least 1) at a time. A refused allocation throws std::bad_alloc.
  ArchiveFileDecoder(const PackedArchiveStream& stream, ArchiveDecodeSpace& space, size_t piece);
  ~ArchiveFileDecoder();
  ArchiveFileDecoder(const ArchiveFileDecoder&) = delete;
  ArchiveFileDecoder& operator=(const ArchiveFileDecoder&) = delete;

  // Decodes the next `n` bytes of the file into `out`. False for damaged data (as the whole decoding would
  // find it, a decoded size other than the record's included) or an archive that cannot be read; no later
  // read succeeds then.
  bool Read(uint8_t* out, size_t n);

  class Source;

 private:
  bool Start();

  const PackedArchiveStream& stream_;
  ArchiveDecodeSpace& space_;
  size_t piece_;
  std::vector<std::unique_ptr<Source>> stages_;  // the stages of this file's coding, the last one read
  Source* last_ = nullptr;
  uint64_t left_ = 0;  // bytes of the file not yet read
  bool started_ = false;
  bool failed_ = false;
};
