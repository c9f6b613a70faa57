#pragma once
// Decoder of the archive's LZ77 stream: a 9-byte head (decoded size D, stream size P, escape byte E) and a
// body of literals and escaped copies.

#include <cstddef>
#include <cstdint>

constexpr size_t ARCHIVE_LZ_HEAD_SIZE = 9;
constexpr size_t ARCHIVE_LZ_MAX_DISTANCE = size_t(1) << 24;  // three distance bytes
constexpr size_t ARCHIVE_LZ_ITEM_INPUT =
    16;  // body bytes the fast loop wants at hand (an item has at most 6)
constexpr size_t ARCHIVE_LZ_ITEM_ROOM = 8195 + 32;  // output bytes one item of the fast loop may touch

struct ArchiveLzHead {
  uint32_t decodedSize = 0;  // D
  uint32_t streamSize = 0;   // P, the head included
  uint8_t escape = 0;
};
ArchiveLzHead ReadArchiveLzHead(const uint8_t* head);  // 9 bytes

// A decoding that may stop between items and go on: the body bytes at hand and the output so far. Copies
// reach back into out[0, written) and are checked against `size`.
struct ArchiveLzState {
  const uint8_t* in = nullptr;
  const uint8_t* end = nullptr;
  uint8_t* out = nullptr;
  size_t written = 0;
  size_t size = 0;       // bytes the output may reach: what is left of D, counted from out[0]
  size_t room = 0;       // bytes `out` can hold
  size_t fastLimit = 0;  // the fast loop starts no item once written + 8 passes this
  uint8_t escape = 0;
};

// Decodes items while ARCHIVE_LZ_ITEM_INPUT body bytes are at hand and written + 8 <= fastLimit, which must
// leave ARCHIVE_LZ_ITEM_ROOM bytes of room (or be `size` with room == size). False for damaged data.
bool DecodeArchiveLzFast(ArchiveLzState& state);
// Decodes one item (at least one body byte at hand), every read and write checked. False for damaged data.
bool DecodeArchiveLzItem(ArchiveLzState& state);

// `DecodeArchiveLz`: with a null `out` returns D from the head without decoding. Otherwise decodes into
// `out` (room for `outSize` bytes) and returns D. Returns -1 for damaged data: a stream shorter than its
// head or than P, D above `outSize`, a copy before the start of the output or past D, a distance size of
// 3, a body that ends inside an item, or a decoded size other than D.
int64_t DecodeArchiveLz(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize);

// The most bytes a stream of `size` bytes can decode to (used to refuse absurd sizes before allocating).
uint64_t MaxArchiveLzDecodedSize(uint64_t size);
