// The variable operation plus (124) on characters and map positions: its operators, its destination and
// the queries of kinds 1 and 2.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/data_version.h"
#include "state/startup_globals.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kTarget = 2000000;

class VariablePlusTest : public test::InterpreterTest {
 protected:
  VariablePlusTest() {
    gTileSize = 32;
    gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1;
    gMap.mapData.info.width = 20;
    gMap.mapData.info.height = 15;
    gMap.mapData.ResetLayers();
    std::fill(gMap.mapData.cells.begin(), gMap.mapData.cells.end(), 0);
    gMap.tileFlags.assign(64, 0);
    gMap.terrainTags.assign(64, 0);
    gMap.events.reserve(8);
  }
  ~VariablePlusTest() override { gTestPlay = 0; }
  // Runs 124 with the option word and arguments 3 and 4; answers the target variable.
  int32_t Run(int32_t options, int32_t a3, int32_t a4, int32_t current = 0) {
    gVariables.SetValue(kTarget, current);
    RunMain(Program({Command({124, kTarget, options, a3, a4})}), 1, 50);
    gMap.events.pop_back();
    return gVariables.GetValue(kTarget);
  }
};

constexpr int32_t Character(int32_t op) { return (1 << 12) | (op << 8); }
constexpr int32_t Position(int32_t query, int32_t op = 0) { return (2 << 12) | (op << 8) | (query << 16); }

TEST_F(VariablePlusTest, OperatorsCombineAndClamp) {
  gPlayer.height = 5000;  // character query 4 gives the height
  const struct {
    int32_t op, current, height;
    bool clamp;
    int32_t result;
  } cases[] = {
      {1, 1999999000, 5000, false, 2000000000}, {1, 1999999000, 5000, true, 999999},
      {2, -1999999000, 5000, false, -2000000000}, {3, 70000, 70000, false, 2000000000},
      {4, 17, 0, false, 17},  {5, 17, 0, false, 0},   {4, 17, 5, false, 3},
      {5, -17, 5, false, -2}, {6, 3, 5, false, 5},    {7, 3, 5, false, 3},
      {8, 3, -7, false, 7},   {0, 3, 9, false, 9},    {9, 3, 9, false, 3},
  };
  for (const auto& c : cases) {
    gPlayer.height = c.height;
    const int32_t options = Character(c.op) | (c.clamp ? 1 : 0);
    EXPECT_EQ(Run(options, -2, 4, c.current), c.result) << "operator " << c.op << " on " << c.current;
  }
  gVariables.SetValue(2000005, 3);  // indirect: variable 3
  gPlayer.height = 11;
  RunMain(Program({Command({124, 2000005, Character(0) | 0x10, -2, 4})}), 1, 50);
  EXPECT_EQ(gVariables.GetValue(2000003), 11) << "bit 4: the destination is the variable the operand names";
}

TEST_F(VariablePlusTest, CharacterQueries) {
  test::AddMapEvent(4, {});
  Zere_Event& e = gMap.events.back();
  e.MoveTo(-1, 7, 1);
  e.direction = 6;
  e.optionBytes = {3, 1, 2};
  gPlayer.MoveTo(9, 9, 1);
  const struct {
    int32_t who, query, value;
    const char* what;
  } cases[] = {
      {4, 0, 0, "x -1: (20 + 0) mod 20"},  {4, 1, 3, "y in tiles"},   {4, 2, 39, "x in half-tiles"},
      {4, 3, 7, "y in half-tiles"},        {4, 5, 6, "direction"},     {4, 8, 3, "shadow"},
      {4, 10, 4, "id"},                    {4, 12, 1, "page shown"},   {4, 13, 0, "start kind"},
      {4, 14, 0, "no option bytes on the page"},  {-2, 12, 0, "events only"}, {77, 5, -1, "no character"},
      {-2, 0, 4, "the player's tile"},     {-2, 18, 0, "no sprite yet"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(Character(0), c.who, c.query), c.value) << c.what;
  e.MoveTo(-3, 7, 1);
  EXPECT_EQ(Run(Character(0), 4, 0), 19);
  gDataVersion = 321;
  e.erased = 1;
  EXPECT_EQ(Run(Character(0), 4, 13), -1) << "an erased event from 321 on";
}

TEST_F(VariablePlusTest, PositionQueries) {
  test::AddMapEvent(6, {});
  gMap.events.back().MoveTo(5, 7, 1);
  gMap.terrainTags[32 + 3] = 4;
  gMap.tileFlags[32 + 3] = 0x10 | 0x80;
  gMap.mapData.Cell(1, 2, 3) = 3;       // base tile 3 on the second layer
  gMap.mapData.Cell(2, 2, 3) = 100000;  // nothing on the third
  gDataVersion = 10000;
  gBasicData.utf8 = 1;
  const struct {
    int32_t query, x, y;
    bool half;
    int32_t value;
    const char* what;
  } cases[] = {
      {1, 2, 3, false, 6, "the event at half-tile (5, 7) stands on tile (2, 3)"},
      {1, 5, 7, true, 6, "in half-tiles"},
      {1, 3, 3, false, -1, "no event"},
      {4, 2, 3, false, 35, "the topmost tile"},
      {5, 2, 3, false, 32, "layer 0: base tile 0"},
      {6, 2, 3, false, 35, "layer 1"},
      {9, 2, 3, false, 4, "the tag of layer 1"},
      {18, 2, 3, false, 1 | 16, "recoded flags"},
      {12, 2, 3, false, -1, "autotile parts need the tile drawing"},
      {2, 2, 3, false, 0, "passable"},
      {3, 2, 3, false, 0, "an invisible event does not block"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(Position(c.query) | (c.half ? 0x20 : 0), c.x, c.y), c.value) << c.what;
  }
  gDataVersion = 225;
  EXPECT_EQ(Run(Position(4), 2, 3), 19) << "older games count base tiles from 16";
}

TEST_F(VariablePlusTest, OffMapPositionWarnsOncePerRunInTestPlay) {
  gTestPlay = 1;
  gDataVersion = 10000;
  Run(Position(0), 25, 3);
  Run(Position(0), -1, 3);
  EXPECT_EQ(TakeReports().size(), 1u);
}

}  // namespace
