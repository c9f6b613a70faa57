#pragma once
// A window image cut into 3 x 3 cells drawn round a rectangle: the corners at their own size, the edges
// stretched between them, the centre stretched over the rest. Cells row by row, all drawn with transparency
// under the current blend mode.

#include <cstdint>

// `cells` points at nine image handles; the rectangle is in screen pixels.
void DrawNineCells(const int* cells, int64_t left, int64_t top, int64_t right, int64_t bottom, int cornerWidth,
                   int cornerHeight);
