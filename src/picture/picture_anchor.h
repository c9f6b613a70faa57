#pragma once
// Where the anchor point lies on a picture's rectangle: 0 top left, 1 centre, 2 bottom left, 3 top right,
// 4 bottom right, 5 top centre, 6 bottom centre; other values count as 0.

#include <cstdint>

// Offset of the anchor point from the top left of a w x h rectangle (halves not rounded).
inline void AnchorOffset(int32_t anchor, double w, double h, double& ox, double& oy) {
  static constexpr double kX[] = {0, 0.5, 0, 1, 1, 0.5, 0.5};
  static constexpr double kY[] = {0, 0.5, 1, 0, 1, 0, 1};
  const bool known = anchor >= 0 && anchor <= 6;
  ox = known ? w * kX[anchor] : 0, oy = known ? h * kY[anchor] : 0;
}

// The same on whole pixels, halves by integer division.
inline void AnchorOffsetInt(int32_t anchor, int32_t w, int32_t h, int32_t& ox, int32_t& oy) {
  static constexpr int kX[] = {0, 1, 0, 2, 2, 1, 1};
  static constexpr int kY[] = {0, 1, 2, 0, 2, 0, 2};
  const bool known = anchor >= 0 && anchor <= 6;
  ox = known ? (kX[anchor] == 2 ? w : kX[anchor] == 1 ? w / 2 : 0) : 0;
  oy = known ? (kY[anchor] == 2 ? h : kY[anchor] == 1 ? h / 2 : 0) : 0;
}
