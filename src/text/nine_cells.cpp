/*
 * Draws a window frame from nine images: four corners at their own size, then edges and a centre
 * stretched between them. The inner edges are worked out in 64 bits, and each coordinate is
 * narrowed only when handed to the platform.
 */
#include "text/nine_cells.h"

#include <algorithm>

#include "platform/graphics/draw.h"

namespace {

// Clamped to 2^30 either way, so a far-off coordinate stays on its side of the screen instead of
// wrapping when narrowed to int.
int Pixel(int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30)); }

void Stretch(int cell, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  platform::DrawStretched(Pixel(x1), Pixel(y1), Pixel(x2), Pixel(y2), cell, true);
}

}  // namespace

void DrawNineCells(const int* cells, int64_t left, int64_t top, int64_t right, int64_t bottom, int cornerWidth,
                   int cornerHeight) {
  // With left 10, right 110 and cornerWidth 16, the stretched middle runs from 26 to 94.
  const int64_t innerLeft = left + cornerWidth, innerRight = right - cornerWidth;
  const int64_t innerTop = top + cornerHeight, innerBottom = bottom - cornerHeight;
  platform::DrawImage(Pixel(left), Pixel(top), cells[0], true);
  Stretch(cells[1], innerLeft, top, innerRight, innerTop);
  platform::DrawImage(Pixel(innerRight), Pixel(top), cells[2], true);
  Stretch(cells[3], left, innerTop, innerLeft, innerBottom);
  Stretch(cells[4], innerLeft, innerTop, innerRight, innerBottom);
  Stretch(cells[5], innerRight, innerTop, right, innerBottom);
  platform::DrawImage(Pixel(left), Pixel(innerBottom), cells[6], true);
  Stretch(cells[7], innerLeft, innerBottom, innerRight, bottom);
  platform::DrawImage(Pixel(innerRight), Pixel(innerBottom), cells[8], true);
}
