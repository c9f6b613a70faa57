#include "files/scramble.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "files/damaged_file.h"
#include "files/worker_threads.h"
#include "platform/system/thread_start.h"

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

// `first` followed by `second`.
constexpr Jump Then(Jump first, Jump second) {
  return {second.multiply * first.multiply, second.multiply * first.add + second.add};
}

// The step applied `count` times, by squaring.
Jump JumpBy(uint64_t count) {
  Jump result, step = JumpOf(1);
  for (; count > 0; count >>= 1, step = Then(step, step)) {
    if (count & 1) result = Then(result, step);
  }
  return result;
}

// The byte a draw XORs in: the top three of its 15 bits.
inline uint8_t ScrambleByte(uint32_t state) { return uint8_t((state >> 28) & 7); }

// One pass: XORs every `step`-th byte from its start with a draw of a generator seeded with `seed`; skipped
// bytes draw nothing. Lane j holds the state of the draw for byte j of the next group of kLanes bytes.
class ScramblePass {
 public:
  ScramblePass() = default;
  // A pass that begins after `drawn` draws of its generator.
  ScramblePass(int step, uint8_t seed, int64_t drawn) : step_(step) {
    const Jump skip = JumpBy(uint64_t(drawn));
    uint32_t state = seed * skip.multiply + skip.add;
    for (uint32_t& lane : lanes_) lane = state = state * 214013u + 2531011u;
  }

  // Scrambles the pass's bytes in [from, to): `from` is where the previous call ended (or the start), and
  // only the last call may end inside a group.
  void Run(uint8_t* buffer, int64_t from, int64_t to) {
    constexpr Jump kJump = JumpOf(kLanes);
    int64_t i = from;
    const int64_t group = int64_t(step_) * kLanes;
    for (; i + group <= to; i += group) {
      for (int j = 0; j < kLanes; ++j) {
        buffer[i + j * step_] ^= ScrambleByte(lanes_[j]);
        lanes_[j] = lanes_[j] * kJump.multiply + kJump.add;
      }
    }
    for (int j = 0; i < to; ++j, i += step_) buffer[i] ^= ScrambleByte(lanes_[j]);
  }

 private:
  int step_ = 1;
  uint32_t lanes_[kLanes] = {};
};

// Bytes the passes take in turn: whole groups of every pass (steps 1, 2 and 5 times kLanes), and few enough
// to stay in the cache, so the file crosses memory once instead of once per pass.
constexpr int64_t kChunkBytes = 5 * 2 * kLanes * 512;

// Bodies from this size on are scrambled in parts on a few threads, each part's generators jumped ahead to
// the part's first byte.
constexpr int64_t kThreadedBytes = int64_t(1) << 20;

// The passes over [from, to) of the body that begins at `start`; `from` - `start` is a whole number of
// chunks, and only `to` = the body's end may end inside one. It allocates nothing, so a part on a worker
// thread cannot fail for want of memory halfway through its bytes.
void ScrambleRange(uint8_t* buffer, int64_t start, int64_t from, int64_t to, int seedCount,
                   const uint8_t* seeds) noexcept {
  static constexpr int kSteps[3] = {1, 2, 5};
  ScramblePass passes[3];
  for (int pass = 0; pass < seedCount; ++pass) {
    passes[pass] = ScramblePass(kSteps[pass], seeds[pass], (from - start) / kSteps[pass]);
  }
  for (; from < to; from += kChunkBytes) {
    const int64_t chunkEnd = std::min<int64_t>(from + kChunkBytes, to);
    for (int pass = 0; pass < seedCount; ++pass) passes[pass].Run(buffer, from, chunkEnd);
  }
}

void ScramblePasses(uint8_t* buffer, int start, int end, int seedCount, const uint8_t* seeds) {
  const int64_t bytes = int64_t(end) - start;
  const unsigned parts = bytes >= kThreadedBytes ? WorkerThreads() : 1;
  const int64_t chunks = (bytes + kChunkBytes - 1) / kChunkBytes;
  const int64_t partBytes = (chunks + parts - 1) / parts * kChunkBytes;
  // A part whose thread the system refuses runs here: its generators are jumped ahead as on its thread.
  std::vector<std::thread> threads;
  threads.reserve(parts);  // no move of a running thread's holder, and no failure once one runs
  for (int64_t from = start + partBytes; from < end; from += partBytes) {
    const int64_t to = std::min<int64_t>(from + partBytes, end);
    auto run = [=] { ScrambleRange(buffer, start, from, to, seedCount, seeds); };
    if (!platform::StartThread(threads.emplace_back(), run)) run();
  }
  ScrambleRange(buffer, start, start, std::min<int64_t>(int64_t(start) + partBytes, end), seedCount, seeds);
  for (std::thread& thread : threads) {
    if (thread.joinable()) thread.join();
  }
}

bool AllSeedsZero(int seedCount, const uint8_t* seeds) {
  for (int i = 0; i < seedCount; ++i) {
    if (seeds[i] != 0) return false;
  }
  return true;
}

}  // namespace

uint8_t ByteChecksum(const uint8_t* buffer, int start, int end) {
  // Blocks of a fixed length add into byte lanes that wrap modulo 256 as the checksum does; the compiler
  // makes vector adds of them. The lanes and the rest are summed in 32 bits (the low 8 bits come out the
  // same).
  constexpr int kBlock = 64;
  uint8_t lanes[kBlock] = {};
  int i = start;
  for (; i <= end - kBlock; i += kBlock) {
    for (int j = 0; j < kBlock; ++j) lanes[j] = uint8_t(lanes[j] + buffer[i + j]);
  }
  uint32_t sum = 0;
  for (uint8_t lane : lanes) sum += lane;
  for (; i < end; ++i) sum += buffer[i];
  return uint8_t(sum);
}

void ScrambleData(uint8_t* buffer, int start, int end, int seedCount, const uint8_t* seeds, int mode,
                  uint8_t* checksum, const std::string& fileName) {
  if (seedCount < 0) seedCount = 0;
  if (seedCount > 3) seedCount = 3;
  if (seedCount >= 1 && (seeds == nullptr || AllSeedsZero(seedCount, seeds))) return;
  if (start < 0 || end < start || (buffer == nullptr && end > start)) return;
  if (mode < 0 && checksum) *checksum = ByteChecksum(buffer, start, end);
  ScramblePasses(buffer, start, end, seedCount, seeds);
  if (mode > 0 && checksum && ByteChecksum(buffer, start, end) != *checksum) HandleDamagedFile(fileName);
}
