// The live map's tile queries on small maps: tile indices, the passability of a step and of a point,
// counters and terrain tags.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "data/basic_data.h"
#include "map/tile_flags.h"
#include "small_map.h"

namespace {

using test::AutoTile;
using test::BaseTile;
using test::SetBaseFlags;
using test::SetTile;

class MapTilesTest : public test::MapTest {};

TEST_F(MapTilesTest, TileIndexOfCellsWrapsOntoTheMapWhateverItsLoops) {
  test::MakeSmallMap(4, 3);
  SetTile(0, 1, 0, BaseTile(5));
  SetTile(0, 2, 0, AutoTile(3));
  SetTile(0, 3, 0, -50);
  SetTile(1, 0, 2, BaseTile(0));
  const struct {
    int32_t x, y, layer, index;
  } cases[] = {
      {0, 0, 0, 0},                    // an empty cell is autotile slot 0
      {2, 0, 0, 37},                   // base tile 5
      {3, 1, 0, 37},                   // the other half-tiles of the same tile
      {4, 0, 0, 2},                    // autotile 3 is slot 2
      {6, 0, 0, -18},                  // a negative cell gives a negative index
      {-1, 0, 0, -18},                 // wraps to the last column
      {-2, 1, 0, -18}, {8, 0, 0, 0},   // wraps to the first column
      {0, -1, 1, 32},                  // wraps to the last row
      {0, 5, 1, 32},   {0, 0, 3, -1},  // no such layer
      {0, 0, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gMap.GetTileIndex(c.x, c.y, c.layer), c.index) << c.x << "," << c.y << " layer " << c.layer;
  }
  test::MakeSmallMap(0, 3);
  EXPECT_EQ(gMap.GetTileIndex(0, 0, 0), -1) << "a map without columns";
}

// An 8 x 4 map: a right side (tile 1 at (1,1)), a lower side (tile 6 at (3,1)), an upper left quarter
// (tile 3 at (5,1)); on row 3 a whole block, see-below over a block, a plain tile over a block, see-below
// with all four bits, a tile drawn above the characters over a block, a negative cell and a tile beyond
// the flag list.
void MakePassabilityMap() {
  test::MakeSmallMap(8, 4);
  SetBaseFlags(1, TILE_BLOCK_RIGHT);
  SetBaseFlags(2, TILE_BLOCK_ALL);
  SetBaseFlags(3, TILE_QUARTER_BLOCK | TILE_BLOCK_UP);
  SetBaseFlags(4, TILE_SEE_BELOW);
  SetBaseFlags(5, TILE_SEE_BELOW | TILE_BLOCK_ALL);
  SetBaseFlags(6, TILE_BLOCK_DOWN);
  SetBaseFlags(8, TILE_ABOVE_CHARACTERS);
  SetTile(0, 1, 1, BaseTile(1));
  SetTile(0, 3, 1, BaseTile(6));
  SetTile(0, 5, 1, BaseTile(3));
  SetTile(0, 0, 3, BaseTile(2));
  for (int32_t tx : {1, 2, 3}) SetTile(0, tx, 3, BaseTile(2));
  SetTile(2, 1, 3, BaseTile(8));
  SetTile(2, 2, 3, BaseTile(4));
  SetTile(2, 3, 3, BaseTile(7));
  SetTile(0, 4, 3, BaseTile(5));
  SetTile(0, 6, 3, -50);
  SetTile(0, 7, 3, BaseTile(40));
}

TEST_F(MapTilesTest, StepPassabilityFollowsSidesQuartersLayersAndEdges) {
  MakePassabilityMap();
  const struct {
    const char* name;
    int32_t x, y, d, s, c;
    bool passes;
  } cases[] = {
      {"even x moving right, half steps, right side of its column", 2, 1, 6, 1, 0, false},
      {"odd x standing across the right side", 3, 1, 6, 1, 0, false},
      {"odd x across the right side, whole steps", 3, 1, 6, 2, 0, false},
      {"even x, whole steps, right side", 2, 1, 6, 2, 0, false},
      {"odd x whose second column has the side", 1, 1, 6, 1, 0, true},
      {"moving left across a right side", 3, 1, 4, 1, 0, true},
      {"down from an even y onto a lower side", 6, 2, 2, 1, 0, false},
      {"down from an odd y", 6, 1, 2, 1, 0, true},
      {"down with whole steps", 6, 1, 2, 2, 0, false},
      {"the cell itself ignores sides", 6, 2, 0, 1, 0, true},
      {"a quarter blocks its upper left point", 10, 1, 0, 1, 0, false},
      {"a quarter leaves its other points", 10, 2, 0, 1, 0, true},
      {"whole steps: a quarter blocks from every side", 10, 2, 0, 2, 0, false},
      {"all four bits", 0, 5, 0, 1, 0, false},
      {"see-below reaches a block below", 4, 5, 0, 1, 0, false},
      {"an upper tile without see-below decides", 6, 5, 0, 1, 0, true},
      {"see-below does not lift its own four bits", 8, 5, 0, 1, 0, false},
      {"drawn above the characters does not look below", 2, 5, 0, 1, 0, true},
      {"a negative cell blocks", 12, 5, 0, 1, 0, false},
      {"a tile beyond the flag list blocks", 14, 5, 0, 1, 0, false},
      {"the last column pair", 14, 0, 0, 1, 0, true},
      {"past the last column pair", 15, 0, 0, 1, 0, false},
      {"left of the map", -1, 0, 0, 1, 0, false},
      {"above the map", 2, -1, 0, 1, 0, false},
      {"the half-row above with the box reaching up", 2, -1, 0, 1, 1, true},
      {"the last row", 10, 6, 0, 1, 0, true},
      {"past the last row", 2, 7, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gMap.IsPassable(c.x, c.y, c.d, c.s, c.c), c.passes) << c.name;
  }
}

TEST_F(MapTilesTest, LoopingAxesReadTheTilesAcrossTheSeam) {
  MakePassabilityMap();
  gMap.loopsX = gMap.loopsY = 1;
  const struct {
    const char* name;
    int32_t x, y;
    bool passes;
  } cases[] = {
      {"last column and the first", 15, 0, true},
      {"left of the map reads the right edge", -2, 0, true},
      {"the right edge on the blocked row", 15, 5, false},
      {"below the last row reads the first", 2, 7, true},
      {"the seam column over the negative cell", -3, 5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(gMap.IsPassable(c.x, c.y, 0, 1, 0), c.passes) << c.name;
}

TEST_F(MapTilesTest, PointPassabilityLooksThroughSeeBelowAndAboveTiles) {
  MakePassabilityMap();
  const struct {
    const char* name;
    int32_t x, y;
    bool passes;
  } cases[] = {
      {"a side does not block a point", 2, 2, true},
      {"all four bits", 0, 6, false},
      {"see-below over a block", 4, 6, false},
      {"a plain tile over a block", 6, 6, true},
      {"drawn above the characters over a block", 2, 6, false},
      {"the blocked quarter", 10, 2, false},
      {"another quarter", 11, 2, true},
      {"a negative cell", 12, 6, false},
      {"beyond the flag list", 14, 6, false},
      {"the last column", 15, 0, true},
      {"past the last column", 16, 0, false},
      {"left of the map", -1, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(gMap.IsPointPassable(c.x, c.y), c.passes) << c.name;
}

TEST_F(MapTilesTest, CountersCountAroundTheCellInHalfTileGamesAndOnItInFullTileGames) {
  test::MakeSmallMap(6, 4);
  SetBaseFlags(9, TILE_COUNTER);
  SetTile(1, 2, 2, BaseTile(9));  // half-tiles (4..5, 4..5)
  const struct {
    int32_t x, y;
    bool half, full;
  } cases[] = {
      {4, 4, true, true},   {3, 3, true, false}, {6, 4, true, false},  {7, 4, false, false},
      {4, 2, false, false}, {4, 5, true, true},  {2, 4, false, false},
  };
  for (const auto& c : cases) {
    gBasicData.bytes[BYTE_STEP_SIZE] = 0;
    EXPECT_EQ(gMap.IsCounterAt(c.x, c.y), c.half) << "half-tile game at " << c.x << "," << c.y;
    gBasicData.bytes[BYTE_STEP_SIZE] = 1;
    EXPECT_EQ(gMap.IsCounterAt(c.x, c.y), c.full) << "full-tile game at " << c.x << "," << c.y;
  }
  gMap.mapId = -1;
  EXPECT_FALSE(gMap.IsCounterAt(4, 4)) << "no map loaded";
}

TEST_F(MapTilesTest, TerrainTagIsTheLargerUnderTheFeetFromTheTopmostTaggedLayer) {
  test::MakeSmallMap(4, 2);
  SetBaseFlags(10, 0, 3);
  SetBaseFlags(11, 0, 5);
  SetBaseFlags(12, 0, 7);
  SetTile(0, 0, 0, BaseTile(10));
  SetTile(0, 1, 0, BaseTile(11));
  SetTile(2, 0, 0, BaseTile(7));  // untagged: lets layer 0 decide
  SetTile(0, 2, 0, -50);
  const struct {
    int32_t x, y;
    uint8_t tag;
  } cases[] = {{0, 0, 3}, {1, 0, 5}, {1, -1, 5}, {4, 0, 0}, {5, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(gMap.GetTerrainTag(c.x, c.y), c.tag) << c.x << "," << c.y;
  SetTile(2, 1, 0, BaseTile(12));
  EXPECT_EQ(gMap.GetTerrainTag(1, 0), 7) << "a tagged top layer decides";
  gMap.mapId = -1;
  EXPECT_EQ(gMap.GetTerrainTag(1, 0), 0);
}

// A saved position may lie at the end of the int range: the cells beside and below it wrap onto the map as
// every other cell does. On a 5 x 3 map (10 x 6 half-tiles) x = 2^31 - 1 is column 7 (tile 3) and x + 1
// column 8 (tile 4); y = 2^31 - 1 is row 1 (tile 0) and y + 1 row 2 (tile 1).
TEST_F(MapTilesTest, TagsAndCountersBesideAPositionAtTheEndOfTheIntRangeWrapOntoTheMap) {
  test::MakeSmallMap(5, 3);
  SetBaseFlags(9, TILE_COUNTER, 5);
  SetTile(0, 4, 1, BaseTile(9));
  gBasicData.bytes[BYTE_STEP_SIZE] = 0;
  EXPECT_EQ(gMap.GetTerrainTag(INT32_MAX, INT32_MAX), 5) << "the feet cover tiles (3, 1) and (4, 1)";
  EXPECT_TRUE(gMap.IsCounterAt(INT32_MAX, INT32_MAX)) << "tile (4, 1) lies beside and below the cell";
  EXPECT_EQ(gMap.GetTileIndex(int64_t{INT32_MAX} + 1, int64_t{INT32_MAX} + 1, 0), gMap.GetTileIndex(8, 2, 0));
}

}  // namespace
