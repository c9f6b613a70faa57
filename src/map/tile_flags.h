#pragma once
// Bits of a tile's flag word (one word per tile index of the tileset) and the tile index of a layer cell.

#include <cstdint>

constexpr int32_t TILE_BLOCK_DOWN = 0x01;   // lower side; on a quarter tile the lower right quarter
constexpr int32_t TILE_BLOCK_LEFT = 0x02;   // left side; quarter tile: lower left quarter
constexpr int32_t TILE_BLOCK_RIGHT = 0x04;  // right side; quarter tile: upper right quarter
constexpr int32_t TILE_BLOCK_UP = 0x08;     // upper side; quarter tile: upper left quarter
constexpr int32_t TILE_BLOCK_ALL = 0x0F;    // the whole tile blocks
constexpr int32_t TILE_ABOVE_CHARACTERS = 0x10;
constexpr int32_t TILE_QUARTER_BLOCK = 0x20;  // the four low bits block quarters instead of sides
constexpr int32_t TILE_COUNTER = 0x80;
constexpr int32_t TILE_ROW_PRIORITY = 0x100;
constexpr int32_t TILE_SEE_BELOW = 0x200;  // the layers below are tested after this tile

// Cells of 100000 and more are autotiles (slots 0-31, 100000 being the empty slot 0); smaller values are
// tiles of the base image, from index 32 on. Negative cell values give negative indices, which the queries
// treat as blocking, untagged and no counter.
constexpr int32_t TileIndexOfCell(int32_t cell) { return cell >= 100000 ? cell / 100000 - 1 : cell + 32; }
