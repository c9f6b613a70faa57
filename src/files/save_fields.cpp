/*
 * Reads and writes runs of ints and counted int lists on top of SaveBuffer. Readers pass each
 * count through FitsInSave before sizing or filling anything, so a damaged count sets overrun
 * instead of causing a huge allocation.
 */
#include "files/save_fields.h"

#include <algorithm>
#include <bit>
#include <limits>

bool FitsInSave(SaveBuffer& buffer, int64_t count, int64_t minBytes) {
  // Dividing avoids the overflow that count * minBytes could cause. With 10 bytes left and
  // minBytes 4, 10 / 4 gives 2, so a count of 3 is refused.
  if (count >= 0 && (minBytes <= 0 || count <= buffer.Remaining() / minBytes)) return true;
  buffer.overrun = true;
  return false;
}

bool ReadSaveCount(SaveBuffer& buffer, int32_t& count, int64_t minBytes) {
  int32_t n = 0;
  if (!buffer.ReadInt(n) || !FitsInSave(buffer, n, minBytes)) return false;
  count = n;
  return true;
}

void WriteSaveInts(SaveBuffer& buffer, const int32_t* values, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    // One block in the file's byte order; runs too long for one field go in pieces.
    constexpr size_t kMaxRun = size_t(std::numeric_limits<int32_t>::max() / 4);
    for (size_t done = 0; done < n;) {
      // At most 536870911 ints, whose 2147483644 bytes still fit WriteBlock's int32_t width.
      const size_t run = std::min(n - done, kMaxRun);
      buffer.WriteBlock(values + done, int32_t(run * 4));
      done += run;
    }
  } else {
    for (size_t i = 0; i < n; ++i) buffer.WriteInt(values[i]);
  }
}

bool ReadSaveInts(SaveBuffer& buffer, int32_t* values, size_t n) {
  if (!FitsInSave(buffer, int64_t(n), 4)) return false;
  if constexpr (std::endian::native == std::endian::little) {
    // The check above bounds n * 4 by the bytes left, so the cast cannot overflow.
    return n == 0 || buffer.ReadBlock(values, int32_t(n * 4));
  } else {
    for (size_t i = 0; i < n; ++i) {
      if (!buffer.ReadInt(values[i])) return false;
    }
    return true;
  }
}

void WriteSaveIntList(SaveBuffer& buffer, const std::vector<int32_t>& list) {
  buffer.WriteInt(int32_t(list.size()));
  WriteSaveInts(buffer, list.data(), list.size());
}

bool ReadSaveIntList(SaveBuffer& buffer, std::vector<int32_t>& list) {
  int32_t n = 0;
  if (!ReadSaveCount(buffer, n, 4)) return false;
  list.resize(size_t(n));
  return ReadSaveInts(buffer, list.data(), list.size());
}
