#pragma once
// Draws the live map's tiles. Stand-in until the map subsystem lands: it keeps the display origin and
// draws nothing.

#include <cstdint>

constexpr int TILES_LOWER = 0;     // Draw mode: the lower tile layers
constexpr int TILES_PRIORITY = 1;  // Draw mode: the priority tiles of one map tile row
constexpr int TILES_UPPER = 2;     // Draw mode: the upper tile layers

class TilemapRenderer {
 public:
  // Rebuilds the per-tile attribute bytes from the current tileset.
  void BuildTileAttributes();
  // `row` is the absolute map tile row for TILES_PRIORITY, -1 for the other modes.
  void Draw(int mode, int32_t row);

  int32_t displayX = 0, displayY = 0;  // whole pixels
};
