#pragma once
// Decoder of the archive's LZ77 stream: a 9-byte head (decoded size D, stream size P, escape byte E) and a
// body of literals and escaped copies.

#include <cstddef>
#include <cstdint>

constexpr size_t ARCHIVE_LZ_HEAD_SIZE = 9;

// `DecodeArchiveLz`: with a null `out` returns D from the head without decoding. Otherwise decodes into
// `out` (room for `outSize` bytes) and returns D. Returns -1 for damaged data: a stream shorter than its
// head or than P, D above `outSize`, a copy before the start of the output or past D, a distance size of
// 3, a body that ends inside an item, or a decoded size other than D.
int64_t DecodeArchiveLz(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize);

// The most bytes a stream of `size` bytes can decode to (used to refuse absurd sizes before allocating).
uint64_t MaxArchiveLzDecodedSize(uint64_t size);
