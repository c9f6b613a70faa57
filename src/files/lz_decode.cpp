#include "files/lz_decode.h"

#include <endian.h>

#include <cstddef>
#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Repeats the `distance` bytes before `dst` over `length` bytes, in doubling blocks when they overlap.
void CopyMatch(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
    return;
  }
  size_t done = 0;
  size_t block = distance;
  while (done < length) {
    size_t n = block < length - done ? block : length - done;
    std::memcpy(dst + done, src, n);  // src .. src + n never overlaps dst + done .. + n
    done += n;
    block = done + distance;  // everything written so far repeats with period `distance`
  }
}

// Copies `length` bytes from `distance` back in 16-byte steps, which may write up to 15 bytes past the copy
// (room the caller has checked); each step reads only bytes already final, as the distance is at least 16.
void CopyMatchWide(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  std::memcpy(dst, src, 16);
  for (size_t done = 16; done < length; done += 16) std::memcpy(dst + done, src + done, 16);
}

// The item after an escape byte and a code byte `c` that is not the escape: a copy. False for a body that
// ends inside it, a distance size of 3, or a copy before the start of the output or past D. With
// `kWordAtHand` the caller knows 4 more body bytes are there, so the distance is read as one masked word.
template <bool kWordAtHand>
[[gnu::always_inline]] inline bool ReadCopy(ArchiveLzState& r, uint8_t c, size_t& length, size_t& distance) {
  if (c > r.escape) --c;
  length = (c >> 3) + 4;
  if (c & 4) {
    if (r.in >= r.end) return false;
    length += size_t(*r.in++) << 5;
  }
  const int distanceBytes = (c & 3) + 1;
  if (distanceBytes == 4 || r.end - r.in < distanceBytes) return false;
  if constexpr (kWordAtHand) {
    uint32_t word;
    std::memcpy(&word, r.in, 4);
    distance = le32toh(word) & (0xFFFFFFu >> (8 * (3 - distanceBytes)));
  } else {
    distance = 0;
    for (int i = 0; i < distanceBytes; ++i) distance |= size_t(r.in[i]) << (8 * i);
  }
  r.in += distanceBytes;
  distance += 1;
  return distance <= r.written && length <= r.size - r.written;
}

}  // namespace

bool DecodeArchiveLzFast(ArchiveLzState& state) {
  ArchiveLzState r = state;  // in registers
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t escapes = ones * r.escape;
  while (r.end - r.in >= ptrdiff_t(ARCHIVE_LZ_ITEM_INPUT) && r.written + 8 <= r.fastLimit) {
    uint64_t word;
    std::memcpy(&word, r.in, 8);
    std::memcpy(r.out + r.written, &word, 8);
    const uint64_t x = le64toh(word) ^ escapes;
    const uint64_t found = (x - ones) & ~x & (ones << 7);  // lowest set bit: the first escape byte
    if (found == 0) {
      r.in += 8;
      r.written += 8;
      continue;
    }
    const size_t literals = size_t(__builtin_ctzll(found) >> 3);
    r.in += literals + 1;
    r.written += literals;
    const uint8_t c = *r.in++;
    if (c == r.escape) {
      r.out[r.written++] = c;
      continue;
    }
    size_t length = 0, distance = 0;
    if (!ReadCopy<true>(r, c, length, distance)) return false;
    if (distance >= 16 && r.room - r.written - length >= 16) {
      CopyMatchWide(r.out + r.written, distance, length);
    } else {
      CopyMatch(r.out + r.written, distance, length);
    }
    r.written += length;
  }
  state = r;
  return true;
}

uint64_t MaxArchiveLzDecodedSize(uint64_t size) {
  // The shortest copy (escape, code, one distance byte) yields at most 8195 bytes.
  if (size < ARCHIVE_LZ_HEAD_SIZE) return 0;
  return (size - ARCHIVE_LZ_HEAD_SIZE) * 2732;
}

bool DecodeArchiveLzItem(ArchiveLzState& r) {
  const uint8_t b = *r.in++;
  if (b != r.escape) {
    if (r.written >= r.size) return false;
    r.out[r.written++] = b;
    return true;
  }
  if (r.in >= r.end) return false;
  const uint8_t c = *r.in++;
  if (c == r.escape) {
    if (r.written >= r.size) return false;
    r.out[r.written++] = c;
    return true;
  }
  size_t length = 0, distance = 0;
  if (!ReadCopy<false>(r, c, length, distance)) return false;
  CopyMatch(r.out + r.written, distance, length);
  r.written += length;
  return true;
}

ArchiveLzHead ReadArchiveLzHead(const uint8_t* head) { return {Get32(head), Get32(head + 4), head[8]}; }

int64_t DecodeArchiveLz(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize) {
  if (size < ARCHIVE_LZ_HEAD_SIZE) return -1;
  const ArchiveLzHead head = ReadArchiveLzHead(stream);
  if (!out) return head.decodedSize;
  if (head.streamSize < ARCHIVE_LZ_HEAD_SIZE || head.streamSize > size || head.decodedSize > outSize)
    return -1;
  ArchiveLzState r;
  r.in = stream + ARCHIVE_LZ_HEAD_SIZE;
  r.end = stream + head.streamSize;
  r.out = out;
  r.size = r.room = r.fastLimit = head.decodedSize;
  r.escape = head.escape;
  if (!DecodeArchiveLzFast(r)) return -1;
  // The last items one by one, with every read and write checked.
  while (r.in < r.end) {
    if (!DecodeArchiveLzItem(r)) return -1;
  }
  return r.written == head.decodedSize ? int64_t(head.decodedSize) : -1;
}
