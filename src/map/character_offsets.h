#pragma once
// Offsets between two half-tile positions on the live map, the shorter way round on looping axes.

#include <cstdint>

// d, or d -+ 2 x mapTiles when that is shorter (only when the axis loops).
int64_t WrappedOffset(int64_t d, int32_t mapTiles, bool loops);
// from - to along x and along y of the live map.
int64_t OffsetX(int64_t from, int64_t to);
int64_t OffsetY(int64_t from, int64_t to);
