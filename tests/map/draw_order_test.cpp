// The draw order of the map screen: rows per tile size, the row lists, and the sequence of characters and
// priority tile rows read back.

#include "map/draw_order.h"

#include <gtest/gtest.h>

#include "map/zere_player.h"
#include "small_map.h"
#include "state/startup_globals.h"

namespace {

class DrawOrderTest : public test::MapTest {
 protected:
  // A map event whose screen base lies at `baseY` pixels.
  static Zere_Event& AddEvent(int32_t baseY, bool passThrough = false, bool above = false) {
    Zere_Event& e = gMap.events.emplace_back();
    e.id = int32_t(gMap.events.size()) - 1;
    PlaceAt(e, baseY);
    e.passThrough = passThrough;
    e.drawnAbove = above;
    return e;
  }
  static void PlaceAt(Zere_Character& c, int32_t baseY) { c.drawnY = (baseY - gTileSize) * 4; }

  static std::vector<int32_t> Sequence(DrawOrder& order, int32_t originPhase) {
    std::vector<int32_t> codes;
    for (int guard = 0; guard < 10000; ++guard) {
      codes.push_back(order.Next(originPhase));
      if (codes.back() == DRAW_END) break;
    }
    return codes;
  }
  // The entries of a sequence that are not tile rows.
  static std::vector<int32_t> Characters(const std::vector<int32_t>& codes) {
    std::vector<int32_t> out;
    for (int32_t c : codes)
      if (c > -20) out.push_back(c);
    return out;
  }
  static std::vector<int32_t> TileRows(const std::vector<int32_t>& codes, size_t count) {
    std::vector<int32_t> out;
    for (int32_t c : codes)
      if (c <= -20 && out.size() < count) out.push_back(c);
    return out;
  }
};

TEST_F(DrawOrderTest, RowHeightAndRowCountFollowTheTileSize) {
  const struct {
    int32_t tile, screenHeight, mapHeight, rowHeight, lists;
  } cases[] = {
      {16, 480, 15, 2, 8 * 16 + 16 + 1},   // 30 screen rows: a map no taller gets two tiles of rows more
      {32, 480, 15, 4, 8 * 16 + 16 + 1},   // exactly the screen's height
      {32, 480, 30, 4, 8 * 31 + 1},
      {40, 480, 30, 5, 8 * 31 + 1},
      {48, 480, 10, 8, 6 * 11 + 12 + 1},
      {48, 480, 30, 8, 6 * 31 + 1},
      {24, 480, 30, 4, 8 * 31 + 1},  // other sizes count as 32
  };
  for (const auto& c : cases) {
    gTileSize = c.tile, gScreenHeight = c.screenHeight;
    test::MakeSmallMap(20, c.mapHeight);
    DrawOrder order;
    order.Build();
    EXPECT_EQ(order.rowHeight, c.rowHeight) << "tile " << c.tile;
    for (const auto& list : order.rowLists) EXPECT_EQ(list.size(), size_t(c.lists)) << "tile " << c.tile;
  }
}

TEST_F(DrawOrderTest, CharactersAndTileRowsComeInScreenRowOrder) {
  AddEvent(40);                      // row 10 of the others
  AddEvent(60, true);                // pass-through: row 15 of list 0
  AddEvent(20, false, true);         // drawn above: row 5 of list 2
  PlaceAt(gPlayer, 100);             // row 25
  gPlayer.followers.resize(2);
  for (auto& f : gPlayer.followers) PlaceAt(f, 100);
  DrawOrder order;
  order.Build();
  const std::vector<int32_t> codes = Sequence(order, 0);
  std::vector<int32_t> want = {1, -998, -1000, 0, -1001, -1002, -12, -11, -10};
  for (int32_t t = 3; t <= 17; ++t) want.push_back(-1000 - t);
  want.push_back(2);
  want.push_back(DRAW_END);
  EXPECT_EQ(codes, want);
}

TEST_F(DrawOrderTest, TileRowOfABoundaryFollowsTheOriginPhase) {
  const struct {
    int32_t phase;
    bool loopsY;
    std::vector<int32_t> firstRows;
  } cases[] = {
      {0, false, {-998, -1000, -1001}},   // row -1 draws nothing
      {2, false, {-998, -1000, -1001}},   // less than one row: one less than the row / rows per tile
      {40, false, {-1001, -1002, -1003}},  // boundaries at rows 6, 14 ...: tile row r / 8 + (40 - 4) / 32
      {0, true, {-1014, -1000, -1001}},   // a looping map shows its last row above row 0
  };
  for (const auto& c : cases) {
    test::MakeSmallMap(20, 15, false, c.loopsY);
    DrawOrder order;
    order.Build();
    EXPECT_EQ(TileRows(Sequence(order, c.phase), 3), c.firstRows) << "phase " << c.phase;
  }
}

TEST_F(DrawOrderTest, CharactersAboveTheScreenAndFarBelowItAreLeftOut) {
  test::MakeSmallMap(20, 60);
  AddEvent(-8);                        // more than one row above the top
  AddEvent(1400).cellHeight = 32;      // row 350: past (1 + 17) x 8 rows
  AddEvent(1400).cellHeight = 2000;    // a tall graphic reaches further
  PlaceAt(gPlayer, -8);                // the player is drawn in row 0 instead
  gPlayer.followers.clear();           // the player alone: its five followers would stand in row 0
  DrawOrder order;
  order.Build();
  EXPECT_EQ(Characters(Sequence(order, 0)), (std::vector<int32_t>{-10, 2, DRAW_END}));
  EXPECT_EQ(order.rowLists[1][0], std::vector<int32_t>{-10});
}

TEST_F(DrawOrderTest, PlayerDrawnAboveTakesThePartyAheadOfEventsDrawnAbove) {
  AddEvent(20, false, true);
  AddEvent(20, true, true);
  gPlayer.drawnAbove = 1;
  PlaceAt(gPlayer, 20);
  gPlayer.followers.resize(1);
  PlaceAt(gPlayer.followers[0], 20);
  DrawOrder order;
  order.Build();
  EXPECT_EQ(order.rowLists[2][5], (std::vector<int32_t>{-11, -10, 0, 1}));
  EXPECT_EQ(Characters(Sequence(order, 0)), (std::vector<int32_t>{-11, -10, 0, 1, DRAW_END}));
}

}  // namespace
