#pragma once
// Decoder of the archive's static Huffman stream over bytes: a bit-packed head (decoded size, a skipped
// second size and 256 delta-coded 16-bit weights) followed by the codes, least significant bit first.

#include <cstddef>
#include <cstdint>

// `DecodeArchiveHuffman`: with a null `out` reads the head's size and returns D. Otherwise decodes D bytes
// into `out` (room for `outSize` bytes) and returns D. Returns -1 for damaged data: a head or code data that
// runs out of bits, or D above `outSize`. Bytes after the last code are ignored.
int64_t DecodeArchiveHuffman(const uint8_t* stream, size_t size, uint8_t* out, uint64_t outSize);

// The most bytes a stream of `size` bytes can decode to (every code is at least one bit long).
uint64_t MaxArchiveHuffmanDecodedSize(uint64_t size);
