#include "files/scramble.h"

#include "files/damaged_file.h"

namespace {

// XORs every `step`-th byte of [start, end) with a draw of a generator seeded with `seed`; skipped bytes draw
// nothing.
void ScramblePass(uint8_t* buffer, int start, int end, int step, uint8_t seed) {
  ScrambleRandom random(seed);
  for (int i = start; i < end; i += step) buffer[i] ^= uint8_t(random.Next() >> 12);
}

bool AllSeedsZero(int seedCount, const uint8_t* seeds) {
  for (int i = 0; i < seedCount; ++i) {
    if (seeds[i] != 0) return false;
  }
  return true;
}

}  // namespace

uint8_t ByteChecksum(const uint8_t* buffer, int start, int end) {
  uint8_t sum = 0;
  for (int i = start; i < end; ++i) sum = uint8_t(sum + buffer[i]);
  return sum;
}

void ScrambleData(uint8_t* buffer, int start, int end, int seedCount, const uint8_t* seeds, int mode,
                  uint8_t* checksum, const std::string& fileName) {
  if (seedCount < 0) seedCount = 0;
  if (seedCount > 3) seedCount = 3;
  if (seedCount >= 1 && (seeds == nullptr || AllSeedsZero(seedCount, seeds))) return;
  if (start < 0 || end < start || (buffer == nullptr && end > start)) return;
  if (mode < 0 && checksum) *checksum = ByteChecksum(buffer, start, end);
  static constexpr int kSteps[3] = {1, 2, 5};
  for (int pass = 0; pass < seedCount; ++pass) ScramblePass(buffer, start, end, kSteps[pass], seeds[pass]);
  if (mode > 0 && checksum && ByteChecksum(buffer, start, end) != *checksum) HandleDamagedFile(fileName);
}
