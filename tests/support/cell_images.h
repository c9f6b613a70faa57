#pragma once
// Generated images whose cells each have a colour of their own, so that a drawn pixel or a recorded draw
// tells which cell landed where.

#include <cstdint>
#include <vector>

namespace test {

// The colour (0xRRGGBB) of cell `index` (0-based, row by row).
uint32_t CellColour(int index);

// RGBA pixels of a width x height image in cellWidth x cellHeight cells, each opaque in its colour.
std::vector<uint8_t> CellImagePixels(int width, int height, int cellWidth, int cellHeight);

}  // namespace test
