#pragma once
// The arithmetic of the two screen-filter stages: the values that an HSB filter and a Gauss blur take in a
// frame, from a stage's targets, start values and change counters.

#include <array>
#include <cstdint>

struct HsbFilterValues {
  int32_t hue = 0, saturation = 0, brightness = 0;
};

struct GaussFilterValues {
  int32_t width = 8;
  int32_t strength = 0;
};

// False when no HSB filter is applied this frame. `hueMode` 0 wraps the hue into -180..180, 1 into 0..360.
bool ComputeHsbFilter(int32_t hueMode, const std::array<int32_t, 3>& target, const std::array<int32_t, 3>& from,
                      int32_t remaining, int32_t total, HsbFilterValues* out);
// False when no blur is applied this frame.
bool ComputeGaussFilter(int32_t target, int32_t from, int32_t remaining, int32_t total, GaussFilterValues* out);
