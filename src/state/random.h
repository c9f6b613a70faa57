#pragma once
// The game's one pseudo-random generator over a single 32-bit seed (saved with the game).

#include <cstdint>

enum RandomMode : int32_t {
  RANDOM_NEXT = 0,  // advance and return the new seed (1 .. 2,000,000,000)
  RANDOM_READ = 1,  // return the seed unchanged (as does any mode other than 0 and 2)
  RANDOM_SET = 2,   // set the seed to the value and return it
};

constexpr int32_t RANDOM_MAX = 2000000000;

// A result of 0 in any mode reseeds the generator from the system tick count and returns that instead.
// The seed is taken from the tick count on first use, once, even when threads race to it.
int32_t NextRandom(int32_t mode, int32_t value);
