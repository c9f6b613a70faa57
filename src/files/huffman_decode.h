#pragma once
// Decoder of the archive's static Huffman stream over bytes: a bit-packed head (decoded size, a skipped
// second size and 256 delta-coded 16-bit weights) followed by the codes, least significant bit first.

#include <cstddef>
#include <cstdint>

#include "files/huffman_code.h"

// `DecodeArchiveHuffman`: with a null `out` reads the head's size and returns D. Otherwise decodes D bytes
// into `out` (room for `outSize` bytes) and returns D. Returns -1 for damaged data: a head or code data that
// runs out of bits, or D above `outSize`. Bytes after the last code are ignored.
int64_t DecodeArchiveHuffman(const uint8_t* stream, size_t size, uint8_t* out, uint64_t outSize);

// The most bytes a stream of `size` bytes can decode to (every code is at least one bit long).
uint64_t MaxArchiveHuffmanDecodedSize(uint64_t size);

constexpr size_t ARCHIVE_HUFFMAN_HEAD_MAX = 1024;  // bytes; the longest head has 658
// Coded bytes a decoding that goes on wants at hand: the longest code (255 bits) after a refill.
constexpr size_t ARCHIVE_HUFFMAN_CODE_INPUT = 40;

// The coded bits, least significant first, in a 64-bit buffer.
struct ArchiveHuffmanBits {
  const uint8_t* in = nullptr;
  const uint8_t* end = nullptr;
  const uint8_t* stop = nullptr;  // the fast loop takes no refill within 8 bytes of this
  uint64_t bits = 0;              // waiting bits, the next one lowest
  int count = 0;                  // how many of them are real
};

// A decoding of one Huffman stream that may stop between codes and go on with the next coded bytes.
class ArchiveHuffmanDecoder {
 public:
  // Reads the head from the stream's first `available` bytes (all of a stream of `streamSize` bytes, or at
  // least ARCHIVE_HUFFMAN_HEAD_MAX) and builds the code. The head's length in bytes, or -1 for a head that
  // runs out of bits or a D that the coded bytes cannot hold.
  int64_t Start(const uint8_t* stream, size_t available, uint64_t streamSize);
  uint64_t decodedSize() const { return decodedSize_; }
  // The coded bytes at hand; `last` when none follow them. The bits already taken are kept.
  void SetInput(const uint8_t* in, const uint8_t* end, bool last);
  const uint8_t* input() const { return reader_.in; }  // the first byte at hand not yet taken
  // Decodes up to `n` bytes into `out`, stopping early only when fewer than ARCHIVE_HUFFMAN_CODE_INPUT
  // bytes are at hand and more follow. The bytes decoded, or -1 when the last coded bytes run out.
  int64_t Decode(uint8_t* out, size_t n);

 private:
  ArchiveHuffmanTree tree_;
  ArchiveHuffmanTable table_;
  ArchiveHuffmanBits reader_;
  bool last_ = true;
  uint64_t decodedSize_ = 0;
};
