#pragma once
// A gradient of equal strips: the rectangle is cut into strips of `stripSize` pixels from its left edge
// (or its top edge), strip i (0..n-1) in the colour c1 - i x (c1 - c2) / n per channel (integer division
// toward zero), and whatever lies beyond strip n-1 in c2. Neighbouring strips of one colour are drawn as one
// box and strips off the draw target are skipped, so the work does not grow with n.

#include <cstdint>

namespace platform {

// Colours 0xRRGGBB, drawn with the draw brightness and blend mode. Returns 1, or 0 without graphics.
int DrawStripGradient(int left, int top, int right, int bottom, uint32_t c1, uint32_t c2, int64_t n,
                      int stripSize, bool vertical);

// The colour of strip i (exposed for tests).
uint32_t StripGradientColor(uint32_t c1, uint32_t c2, int64_t i, int64_t n);

}  // namespace platform
