#pragma once
// Scrambling and checksum of the editor's data files and of save files: a body XORed by up to three
// generator passes, with an 8-bit checksum of the plain body in the header.

#include <cstdint>
#include <string>

// The generator the passes draw from: a linear congruential generator with 32-bit state.
class ScrambleRandom {
 public:
  explicit ScrambleRandom(uint32_t seed = 0) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  // A value from 0 to 32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return int((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

// Checksum modes of ScrambleData: the callers pass these three.
constexpr int SCRAMBLE_WRITE = -3;  // store the checksum of the plain range, then scramble
constexpr int SCRAMBLE_ONLY = 0;    // scramble (or unscramble) only
constexpr int SCRAMBLE_VERIFY = 3;  // unscramble, then verify the checksum

// The sum of the bytes [start, end) modulo 256.
uint8_t ByteChecksum(const uint8_t* buffer, int start, int end);

// Scrambles buffer[start, end) in place with `seedCount` (0-3) passes. With at least one seed and every seed
// 0 nothing happens at all. Mode below 0 stores the checksum of the plain range in *checksum first; mode
// above 0 verifies it after the passes and, when it differs, takes the damaged-file path with `fileName`
// (which does not return). A range outside [0, end] or reversed is left alone.
void ScrambleData(uint8_t* buffer, int start, int end, int seedCount, const uint8_t* seeds, int mode,
                  uint8_t* checksum, const std::string& fileName);
