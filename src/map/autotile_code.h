#pragma once
// The four-digit autotile code of a cell from its neighbourhood: one digit per quarter (top-left thousands,
// top-right hundreds, bottom-left tens, bottom-right units), 0 joined to neither side, 1 to the vertical
// neighbour only, 2 to the horizontal only, 3 to both but not the diagonal, 4 to all three.

#include <array>
#include <cstdint>

// Flags 1 = the same autotile, row by row from the top-left; the centre (index 4) is not read.
int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& same);
