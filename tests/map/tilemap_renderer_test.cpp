// Tile drawing: which cell of the generated tileset and autotile images lands where in each pass, with the
// progress grid, autotile quarters and frames, loops, zoom, and the damaged values that are passed over.

#include "map/tilemap_renderer.h"

#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "map/tile_flags.h"
#include "platform/graphics/mask.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/runtime_error_capture.h"

namespace {

using test::AutoTile;
using test::BaseTile;
using test::DrawnCell;
using test::SetBaseFlags;
using test::SetTile;

// Equals the gTileSize that MapTest sets. A test that changes gTileSize has to work out its
// expected positions without T.
constexpr int32_t T = 32;

// One draw reduced to what the tests compare: image file, cell number and screen position. Cells
// count from 1, so base tile 0 is expected as cell 1. Comparing whole vectors of these also checks
// the draw order.
struct Placed {
  std::string file;
  int cell;
  int x, y;
  bool operator==(const Placed&) const = default;
};

// Lets GoogleTest print a failed comparison readably, for example tiles.png#5@(160,32).
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << p.file << "#" << p.cell << "@(" << p.x << "," << p.y << ")";
}

// A 20 x 15 map drawn from "tiles.png" (8 x 4 tiles) and autotile 2 "auto.png" (3 frames, 5 pattern rows).
class TilemapRendererTest : public test::MapDrawTest {
 protected:
  TilemapRendererTest() {
    WriteCellImage("tiles.png", 8 * T, 4 * T, T, T);
    // Cut into half tiles because autotiles are drawn by quarters: 3 frames of 2 quarters give 6
    // cells per row, and each pattern row takes two cell rows.
    WriteCellImage("auto.png", 3 * T, 5 * T, T / 2, T / 2);
    gMap.tileSetImageName = "tiles.png";
    // Image name 0 belongs to autotile 2. Autotile 1 has no entry in this list, so a slot n finds
    // its name at n - 2.
    gMap.autotileImageNames[0] = "auto.png";
  }

  // Runs one pass (pass 0 starts a frame) and returns the unscaled draws.
  std::vector<Placed> Pass(TilemapRenderer& r, int pass, int32_t row = -1) {
    // Only the lower pass unsets the cache. Priority and upper passes continue the same frame, so
    // a test has to call TILES_LOWER first and keep using the same renderer to see what the
    // earlier passes left over.
    if (pass == TILES_LOWER) gSceneController.tileDrawCache[0] = TILE_DRAW_UNSET;
    ClearDraws();
    r.Draw(pass, row);
    std::vector<Placed> out;
    for (const DrawnCell& d : Draws()) {
      // A stretched draw fails here, so this helper suits only unzoomed maps; the zoom test calls
      // Draw itself.
      EXPECT_EQ(d.call, "DrawImage");
      out.push_back({d.file, d.cell, int(d.args[0]), int(d.args[1])});
    }
    return out;
  }
};

TEST_F(TilemapRendererTest, VisibleRangeFollowsTileAndScreenSize) {
  const struct {
    int32_t tile, width, height, scale, lastColumn, lastRow;
  } cases[] = {{32, 640, 480, 1, 20, 15}, {48, 640, 480, 1, 14, 10}, {16, 640, 480, 2, 21, 16},
               {16, 1280, 720, 1, 81, 46}};
  for (const auto& c : cases) {
    gTileSize = c.tile, gScreenWidth = c.width, gScreenHeight = c.height, gScreenScale = c.scale;
    TilemapRenderer r;
    gSceneController.tileDrawCache[0] = TILE_DRAW_UNSET;
    r.Draw(TILES_LOWER, -1);
    // The cache holds first column, last column, first row and last row. The range starts one tile
    // outside the screen at the left and top, and a partly visible tile counts: 640 / 48 is 13.3,
    // and the last column is 14.
    const auto& cache = gSceneController.tileDrawCache;
    EXPECT_EQ(cache[0], -1) << c.tile << " " << c.width;
    EXPECT_EQ(cache[1], c.lastColumn) << c.tile << " " << c.width;
    EXPECT_EQ(cache[2], -1) << c.tile << " " << c.width;
    EXPECT_EQ(cache[3], c.lastRow) << c.tile << " " << c.width;
  }
}

TEST_F(TilemapRendererTest, EachLayerIsDrawnInThePassItsAttributeAsks) {
  SetBaseFlags(1, TILE_ROW_PRIORITY);
  SetBaseFlags(2, TILE_ABOVE_CHARACTERS);
  SetBaseFlags(3, TILE_ABOVE_CHARACTERS);
  SetTile(0, 2, 3, BaseTile(0));
  SetTile(1, 2, 3, BaseTile(1));
  SetTile(2, 2, 3, BaseTile(2));
  // A lower tile on layer 2 over an above tile on layer 1 waits with it for pass 2.
  SetTile(0, 5, 1, BaseTile(4));
  SetTile(1, 5, 1, BaseTile(3));
  SetTile(2, 5, 1, BaseTile(5));
  TilemapRenderer r;
  // Rows go from top to bottom, so the cell at row 1 comes before the one at row 3. Tile 5 has no
  // flags of its own but is missing here, because the layer below it waits for the upper pass.
  EXPECT_EQ(Pass(r, TILES_LOWER),
            (std::vector<Placed>{{"tiles.png", 5, 5 * T, 1 * T}, {"tiles.png", 1, 2 * T, 3 * T}}));
  EXPECT_EQ(Pass(r, TILES_PRIORITY, 2), std::vector<Placed>{}) << "row 2 holds no priority tile";
  EXPECT_EQ(Pass(r, TILES_PRIORITY, 3), (std::vector<Placed>{{"tiles.png", 2, 2 * T, 3 * T}}));
  // Pass does not unset the cache for this pass, so the progress kept from the call before still
  // marks the layer as drawn.
  EXPECT_EQ(Pass(r, TILES_PRIORITY, 3), std::vector<Placed>{}) << "a layer is drawn once per frame";
  // Inside one cell the lower layer goes first: tile 3 (cell 4), then the held-back tile 5 (cell
  // 6) on top of it.
  EXPECT_EQ(Pass(r, TILES_UPPER), (std::vector<Placed>{{"tiles.png", 4, 5 * T, 1 * T},
                                                       {"tiles.png", 6, 5 * T, 1 * T},
                                                       {"tiles.png", 3, 2 * T, 3 * T}}));
}

TEST_F(TilemapRendererTest, AutotileBelowAnAboveTileIsDrawnFirstAndTheTileLast) {
  SetBaseFlags(7, TILE_ABOVE_CHARACTERS);
  SetTile(0, 0, 0, AutoTile(2) + 0);
  SetTile(1, 0, 0, BaseTile(7));
  gMap.frameCounter = 0;
  // The constructor loads the images, so a renderer has to be created after gMap has its image
  // names.
  TilemapRenderer r;
  // Pattern 0000 at frame 0 of three: the quarters of tile row 0 (upper) and of its lower half.
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"auto.png", 1, 0, 0},
                                                       {"auto.png", 2, 16, 0},
                                                       {"auto.png", 7, 0, 16},
                                                       {"auto.png", 8, 16, 16}}));
  EXPECT_EQ(Pass(r, TILES_UPPER), (std::vector<Placed>{{"tiles.png", 8, 0, 0}}));
}

TEST_F(TilemapRendererTest, AutotileQuartersTakeTheirPatternRowAndTheAnimationFrame) {
  // Three frames: counter 80 is step 4, frame 1. Pattern 4321: upper left from row 4 ... lower right row 1.
  SetTile(0, 1, 0, AutoTile(2) + 4321);
  gMap.frameCounter = 80;
  TilemapRenderer r;
  // n is the frame count and f the frame. A quarter row holds 2 * n = 6 cells, and digit d starts
  // at quarter row 2 * d, plus one for the lower quarters. Upper left, digit 4: 2 + 48 + 1 = 51.
  // Upper right, digit 3: 2 + 36 + 2 = 40. Lower left, digit 2: 2 * 16 + 1 = 33. Lower right,
  // digit 1: 2 * 10 + 2 = 22.
  const int n = 3, f = 1;
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"auto.png", 2 * f + 4 * 4 * n + 1, T, 0},
                                                       {"auto.png", 2 * f + 4 * 3 * n + 2, T + 16, 0},
                                                       {"auto.png", 2 * ((2 * 2 + 1) * n + f) + 1, T, 16},
                                                       {"auto.png", 2 * ((2 * 1 + 1) * n + f) + 2, T + 16, 16}}));
  // The arguments are quarter, pattern digit, frame count and frame. Quarters run from 0 at the
  // upper left to 3 at the lower right, and the two results equal the first and last draws above.
  EXPECT_EQ(AutotileQuarterCell(0, 4, 3, 1), 51);
  EXPECT_EQ(AutotileQuarterCell(3, 1, 3, 1), 22);
}

TEST_F(TilemapRendererTest, AutotileQueriesAnswerFramesAndCells) {
  SetTile(1, 3, 4, AutoTile(2) + 1234);
  gMap.frameCounter = 130;
  TilemapRenderer r;
  Pass(r, TILES_LOWER);
  const struct {
    // x and y count half tiles, so (6, 8) is the upper left quarter of tile (3, 4), and (7, 9) its
    // lower right one. With quarter set to 1 the answer is for that single quarter; with 0 it is
    // for the whole tile. On a 20 x 15 map x = 40 and y = 30 are the first values outside.
    int32_t kind, x, y, layer, quarter, want;
  } cases[] = {
      {0, 6, 8, 1, 0, 2345},  // every digit plus one
      {0, 7, 9, 1, 1, 5},     // lower right quarter: digit 4
      {1, 6, 8, 1, 0, 1},     // counter 130: step 6, frame 6 mod 3 = 0
      {2, 6, 8, 1, 0, 3},
      {3, 6, 8, 1, 0, -1},
      {3, 7, 8, 1, 1, AutotileQuarterCell(1, 2, 3, 0)},
      {4, 6, 8, 1, 0, 60},
      {5, 6, 8, 1, 0, 77},
      {9, 6, 8, 1, 0, 9},
      // Arguments from event commands are checked before any table is read.
      {2, 6, 8, 3, 0, -1},
      {2, 6, 8, -1, 0, -1},
      {2, 40, 8, 1, 0, -1},
      {2, -2, 8, 1, 0, -1},
      {2, 6, 30, 1, 0, -1},
      {2, 0, 0, 1, 0, 0},  // an empty cell: autotile 1 has no frames
  };
  for (const auto& c : cases)
    EXPECT_EQ(r.GetAutotilePart(c.kind, 77, c.x, c.y, c.layer, c.quarter), c.want)
        << "kind " << c.kind << " at (" << c.x << "," << c.y << ") layer " << c.layer;
  gMap.mapData.Cell(0, 0, 0) = 3300000;
  EXPECT_EQ(r.GetAutotilePart(2, 0, 0, 0, 0, 0), 0) << "autotile 33 has no slot";
}

TEST_F(TilemapRendererTest, ValuesWithoutAnImageArePassedOverAndTheLayerAboveStillDraws) {
  gMap.autotileImageNames[1] = "";  // autotile 3 has no image
  SetTile(0, 0, 0, 3300000);        // autotile 33: beyond the 31 images
  SetTile(1, 0, 0, BaseTile(6));
  SetTile(0, 1, 0, AutoTile(3));
  SetTile(0, 2, 0, BaseTile(32));  // past the 32 tiles of the image
  SetTile(0, 3, 0, AutoTile(2) + 9999);  // pattern row 9: past the five rows of the image
  SetTile(1, 3, 0, BaseTile(1));
  TilemapRenderer r;
  // Columns 1 and 2 hold nothing drawable and leave no draw at all. In columns 0 and 3 the bad
  // value on layer 0 is skipped, and layer 1 still gives cells 7 and 2.
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"tiles.png", 7, 0, 0}, {"tiles.png", 2, 3 * T, 0}}));
}

TEST_F(TilemapRendererTest, NegativeCellIsReportedAndEndsTheGame) {
  SetTile(2, 4, 2, -7);
  TilemapRenderer r;
  // Both helpers have to exist before the pass: one collects the error report, the other turns the
  // process exit into a ProcessExit exception that the test can catch.
  test::RuntimeErrorCapture errors;
  test::ExitTrap trap;
  try {
    Pass(r, TILES_LOWER);
    FAIL() << "the game went on";
  } catch (const test::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(errors.Reports().size(), 1u);
  EXPECT_TRUE(errors.Reports()[0].flushSaves);
  EXPECT_NE(errors.Reports()[0].line3.find("-7"), std::string::npos) << errors.Reports()[0].line3;
}

TEST_F(TilemapRendererTest, LoopingMapShowsItsLastColumnLeftOfColumnZero) {
  auto makeMap = [](bool loops) {
    test::MakeSmallMap(20, 15, loops, false);
    // MakeSmallMap replaces gMap, which also clears the image name set by the fixture, so it has
    // to be set again each time.
    gMap.tileSetImageName = "tiles.png";
    SetTile(0, 19, 0, BaseTile(3));
    SetTile(0, 0, 0, BaseTile(4));
  };
  makeMap(true);
  TilemapRenderer r;
  // Screen column -1 wraps to map column 19 and screen column 20 to map column 0, so both edge
  // tiles appear twice.
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"tiles.png", 4, -T, 0},
                                                       {"tiles.png", 5, 0, 0},
                                                       {"tiles.png", 4, 19 * T, 0},
                                                       {"tiles.png", 5, 20 * T, 0}}));
  makeMap(false);
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"tiles.png", 5, 0, 0}, {"tiles.png", 4, 19 * T, 0}}))
      << "no loop, no wrap";
  // Origin inside a tile: columns shift by the remainder, the map column by the whole tiles.
  r.originX = T + 8;
  SetTile(0, 1, 0, BaseTile(9));
  // Origin 40 is one whole tile plus 8 pixels, so screen column c shows map column c + 1 at 32 * c
  // - 8. Map column 0 lands at -40, column 1 at -8 and column 19 at 568.
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"tiles.png", 5, -T - 8, 0},
                                                       {"tiles.png", 10, -8, 0},
                                                       {"tiles.png", 4, 18 * T - 8, 0}}));
}

TEST_F(TilemapRendererTest, ZoomStretchesEachTileAboutThePanCentre) {
  SetTile(0, 1, 1, BaseTile(2));
  gMap.zoom = 200;
  gMap.panX = gMap.panY = 0;
  TilemapRenderer r;
  gSceneController.tileDrawCache[0] = TILE_DRAW_UNSET;
  ClearDraws();
  r.Draw(TILES_LOWER, -1);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].call, "DrawStretched");
  // At 200 percent about (0, 0) the tile at 32 to 64 covers 64 to 128, so the first four values
  // are two opposite corners, not a position and a size.
  EXPECT_EQ(draws[0].args, (std::vector<double>{64, 64, 128, 128, 1}));
  gMap.zoom = 0;
  ClearDraws();
  gSceneController.tileDrawCache[0] = TILE_DRAW_UNSET;
  r.Draw(TILES_LOWER, -1);
  EXPECT_TRUE(Draws().empty()) << "zoom 0 draws nothing";
}

TEST_F(TilemapRendererTest, BaseTilesetOfTheWrongWidthIsReportedOnceAndStillDraws) {
  gTileSize = 16;
  WriteCellImage("wide.png", 256, 32, 16, 16);
  gMap.tileSetImageName = "wide.png";
  // With no autotile image left, the single report counted below can only concern the tileset.
  gMap.autotileImageNames[0] = "";
  SetTile(0, 0, 0, BaseTile(20));
  test::RuntimeErrorCapture errors;
  TilemapRenderer r;
  EXPECT_EQ(errors.Reports().size(), 1u);
  // The expected width is eight tiles: 8 * 16 = 128, while the image is 256 wide.
  EXPECT_NE(errors.Reports()[0].line1.find("128"), std::string::npos) << errors.Reports()[0].line1;
  EXPECT_EQ(Pass(r, TILES_LOWER), (std::vector<Placed>{{"wide.png", 21, 0, 0}}));
  EXPECT_EQ(errors.Reports().size(), 1u) << "drawing does not load again";
  EXPECT_GE(gMap.tileFlags.size(), 32u + 2 * 8) << "every tile of the image has a flag word";
}

TEST_F(TilemapRendererTest, TilesUseTheMaskByTheMapSettingWhileTheMaskScreenExists) {
  SetBaseFlags(1, TILE_ABOVE_CHARACTERS);
  SetTile(0, 2, 3, BaseTile(0));
  SetTile(1, 2, 3, BaseTile(1));
  const struct {
    bool maskScreen;
    int32_t setting;
    bool before, masked;
  } cases[] = {
      {false, 1, false, false},  // without a mask screen the flag is left as it was
      {false, 0, true, true},    {true, 1, false, true},  {true, 0, true, false},
      {true, -1, true, false},   {true, 2, true, true},   {true, 2, false, false},  // other values leave it
  };
  for (const auto& c : cases) {
    if (c.maskScreen) platform::CreateMaskScreen();
    else platform::DeleteMaskScreen();
    gSystem.tileRenderValue = c.setting;
    TilemapRenderer r;
    for (int pass : {TILES_LOWER, TILES_UPPER}) {
      // Set again for each pass, because the pass before may have changed the flag.
      platform::SetUseMask(c.before);
      const std::vector<Placed> drawn = Pass(r, pass);
      ASSERT_EQ(drawn.size(), 1u) << "pass " << pass;
      EXPECT_EQ(platform::RecordedGraphicsCalls().back().state.useMask, c.masked)
          << "mask screen " << c.maskScreen << ", setting " << c.setting << ", flag before " << c.before
          << ", pass " << pass;
    }
  }
}

}  // namespace
