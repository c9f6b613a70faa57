#include "files/scramble.h"

#include "files/damaged_file.h"

namespace {

// Draws of the generator that lanes run side by side: each lane steps `kLanes` draws at a time, so the
// pass is not held up by one draw waiting for the last.
constexpr int kLanes = 8;

// The generator's step applied `count` times, as one multiply and add.
struct Jump {
  uint32_t multiply = 1, add = 0;
};

constexpr Jump JumpOf(int count) {
  Jump jump;
  for (int i = 0; i < count; ++i) {
    jump.multiply *= 214013u;
    jump.add = jump.add * 214013u + 2531011u;
  }
  return jump;
}

// The byte a draw XORs in: the top three of its 15 bits.
inline uint8_t ScrambleByte(uint32_t state) { return uint8_t((state >> 28) & 7); }

// XORs every `step`-th byte of [start, end) with a draw of a generator seeded with `seed`; skipped bytes draw
// nothing.
void ScramblePass(uint8_t* buffer, int start, int end, int step, uint8_t seed) {
  constexpr Jump kJump = JumpOf(kLanes);
  uint32_t lanes[kLanes];  // lane j holds the state of the draw for byte j of the next group
  uint32_t state = seed;
  for (uint32_t& lane : lanes) lane = state = state * 214013u + 2531011u;
  int64_t i = start;
  const int64_t group = int64_t(step) * kLanes;
  for (; i + group <= end; i += group) {
    for (int j = 0; j < kLanes; ++j) {
      buffer[i + j * step] ^= ScrambleByte(lanes[j]);
      lanes[j] = lanes[j] * kJump.multiply + kJump.add;
    }
  }
  for (int j = 0; i < end; ++j, i += step) buffer[i] ^= ScrambleByte(lanes[j]);
}

bool AllSeedsZero(int seedCount, const uint8_t* seeds) {
  for (int i = 0; i < seedCount; ++i) {
    if (seeds[i] != 0) return false;
  }
  return true;
}

}  // namespace

uint8_t ByteChecksum(const uint8_t* buffer, int start, int end) {
  // Summed in 32 bits (the low 8 bits come out the same), so the loop has no narrowing step per byte.
  uint32_t sum = 0;
  for (int i = start; i < end; ++i) sum += buffer[i];
  return uint8_t(sum);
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
