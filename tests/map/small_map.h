#pragma once
// Small live maps for the map tests: gMap sized to W x H tiles with empty layers, a flag word and a terrain
// tag for every tile index the tests use, and loaded (map id 1). Cells are set per tile.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map/zere_map.h"
#include "support/fresh_game.h"

namespace test {

// Base tile k of the tileset (cell value k, tile index k + 32).
constexpr int32_t BaseTile(int32_t k) { return k; }
// Autotile slot n (cell value n x 100000, tile index n - 1).
constexpr int32_t AutoTile(int32_t n) { return n * 100000; }

// gMap becomes a loaded W x H map with empty layers, 64 tile indices of flags 0 and tags 0, no events.
void MakeSmallMap(int32_t width, int32_t height, bool loopsX = false, bool loopsY = false);
// Cell (tile column tx, tile row ty) of `layer`.
void SetTile(int layer, int32_t tx, int32_t ty, int32_t cell);
// Flag word and tag of base tile k.
void SetBaseFlags(int32_t k, int32_t flags, uint8_t tag = 0);

// The character settings of the basic data the movement tests vary (byte settings 1, 2, 7, 8, 9, 34) and
// the speeds (every level of both lists the same).
struct CharacterGame {
  int8_t sheetDirections = 4, moveDirections = 4, patterns = 3, stepSize = 0, collisionUp = 0, cyclic = 0;
  int16_t speed = 8;
};
void SetCharacterGame(const CharacterGame& game);

// A fresh game on a 32-pixel, 640 x 480 screen with a 20 x 15 map, the default character settings, the
// animation thresholds of a new run and the event index checked against full scans throughout.
class MapTest : public ::testing::Test {
 protected:
  MapTest();
  ~MapTest() override;

 private:
  FreshGame game_;
};

}  // namespace test
