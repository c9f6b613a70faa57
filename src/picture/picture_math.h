#pragma once
// Arithmetic on picture values from commands and saves: 64-bit products clamped to int, and the timed values
// (target, start, total, remaining) as the drawing interpolates them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "state/saturate.h"

// Truncation toward zero of a double, clamped to int first; NaN gives 0.
inline int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                         double(std::numeric_limits<int32_t>::max())));
}

// target + (start - target) x remaining / max(1, total), products first, truncated toward zero.
inline int32_t TimedInt(int32_t target, int32_t start, int32_t remaining, int32_t total) {
  return ValueBeforeTarget(target, start, remaining, total);
}

inline double TimedDouble(double target, double start, int32_t remaining, int32_t total) {
  return target + (start - target) * remaining / std::max(1, total);
}
