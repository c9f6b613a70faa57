#pragma once
// The order in which the map screen draws its characters: three lists of screen rows (pass-through
// characters, the others with the priority tile rows between them, characters drawn above everything),
// rebuilt in every drawn frame and read entry by entry.

#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t DRAW_END = -1;
constexpr int32_t DRAW_PLAYER = -10;
constexpr int32_t DRAW_FOLLOWER_BASE = -11;   // follower k is -11 - k
constexpr int32_t DRAW_TILE_ROW_BASE = -1000;  // tile row t is -1000 - t; -998 is row -2, which draws nothing

class DrawOrder {
 public:
  DrawOrder();

  // Fills the three lists for this frame from the live map's events and the party.
  void Build();
  // The next entry code (a map event index, the player, a follower, a tile row), DRAW_END at the end.
  int32_t Next(int32_t originPhase);

  std::array<std::vector<std::vector<int32_t>>, 3> rowLists;
  int32_t rowIndex = 0;
  int32_t rowPosition = 0;
  int32_t listIndex = 0;
  int32_t rowHeight = 4;  // pixels per row: tile size / 8, or / 6 for 48

 private:
  int32_t TileSize() const;
  int32_t RowsPerTile() const { return TileSize() / rowHeight; }
};
