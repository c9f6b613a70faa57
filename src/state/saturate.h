#pragma once
// Values worked out in 64 bits (sums and products of numbers from commands, saves and data files) forced into
// the 32-bit range that variables and positions hold.

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The value `remaining` ticks before the target of a change from `start` over `duration` ticks (a duration
// below 1 counts as 1). In 64 bits: every operand may be any int that a command or a save file holds.
inline int32_t ValueBeforeTarget(int32_t target, int32_t start, int32_t remaining, int32_t duration) {
  return SaturateToInt32(target - (int64_t{target} - start) * remaining / std::max(1, duration));
}
