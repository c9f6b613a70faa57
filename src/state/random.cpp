#include "state/random.h"

#include <atomic>

#include "platform/clock.h"

namespace {

constexpr uint64_t RANDOM_MODULUS = 2147483647;
constexpr uint64_t RANDOM_MULTIPLIER = 16807;

// The tick count as a seed; a tick count that would make the generator stick at 0 (0 or a multiple of
// the modulus) is taken as 1.
uint32_t TickSeed() {
  uint32_t tick = platform::GetTickCountMs();
  return tick % RANDOM_MODULUS == 0 ? 1 : tick;
}

std::atomic<uint32_t>& Seed() {
  static std::atomic<uint32_t> seed{TickSeed()};
  return seed;
}

uint32_t Step(uint32_t seed) {
  do {
    seed = static_cast<uint32_t>(uint64_t{seed} * RANDOM_MULTIPLIER % RANDOM_MODULUS);
  } while (seed > static_cast<uint32_t>(RANDOM_MAX));
  return seed;
}

}  // namespace

int32_t NextRandom(int32_t mode, int32_t value) {
  std::atomic<uint32_t>& seed = Seed();
  int32_t result;
  if (mode == RANDOM_NEXT) {
    uint32_t next = Step(seed.load());
    seed.store(next);
    result = static_cast<int32_t>(next);
  } else if (mode == RANDOM_SET) {
    seed.store(static_cast<uint32_t>(value));
    result = value;
  } else {
    result = static_cast<int32_t>(seed.load());
  }
  if (result == 0) {
    uint32_t tick = TickSeed();
    seed.store(tick);
    result = static_cast<int32_t>(tick);
  }
  return result;
}
