#pragma once
// Counts the replacements of the whole live game (a load, a title reset). Code that holds on to a game
// object across a call that may replace the game compares the count before touching it again.

#include <cstdint>

inline uint64_t gLiveGameGeneration = 0;
