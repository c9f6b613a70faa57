#include "files/lz_decode.h"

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

}  // namespace

uint64_t MaxArchiveLzDecodedSize(uint64_t size) {
  // The shortest copy (escape, code, one distance byte) yields at most 8195 bytes.
  if (size < ARCHIVE_LZ_HEAD_SIZE) return 0;
  return (size - ARCHIVE_LZ_HEAD_SIZE) * 2732;
}

int64_t DecodeArchiveLz(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize) {
  if (size < ARCHIVE_LZ_HEAD_SIZE) return -1;
  const uint32_t decodedSize = Get32(stream);
  const uint32_t streamSize = Get32(stream + 4);
  if (!out) return decodedSize;
  if (streamSize < ARCHIVE_LZ_HEAD_SIZE || streamSize > size || decodedSize > outSize) return -1;
  const uint8_t escape = stream[8];
  const uint8_t* in = stream + ARCHIVE_LZ_HEAD_SIZE;
  const uint8_t* const end = stream + streamSize;
  size_t written = 0;
  while (in < end) {
    uint8_t b = *in++;
    if (b != escape) {
      if (written >= decodedSize) return -1;
      out[written++] = b;
      continue;
    }
    if (in >= end) return -1;
    uint8_t c = *in++;
    if (c == escape) {
      if (written >= decodedSize) return -1;
      out[written++] = escape;
      continue;
    }
    if (c > escape) --c;
    size_t length = (c >> 3) + 4;
    if (c & 4) {
      if (in >= end) return -1;
      length += size_t(*in++) << 5;
    }
    const int distanceBytes = (c & 3) + 1;
    if (distanceBytes == 4 || end - in < distanceBytes) return -1;
    size_t distance = 0;
    for (int i = 0; i < distanceBytes; ++i) distance |= size_t(in[i]) << (8 * i);
    in += distanceBytes;
    distance += 1;
    if (distance > written || length > decodedSize - written) return -1;
    CopyMatch(out + written, distance, length);
    written += length;
  }
  return written == decodedSize ? int64_t(decodedSize) : -1;
}
