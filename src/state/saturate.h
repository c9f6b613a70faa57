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
