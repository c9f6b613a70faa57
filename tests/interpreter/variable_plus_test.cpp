// The variable operation plus (124) on characters and map positions: its operators, its destination and
// the queries of kinds 1 and 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/variable_plus_queries.h"
#include "map/character_settings.h"
#include "map/character_sprite.h"
#include "map/tile_flags.h"
#include "map/tilemap_renderer.h"
#include "map/zere_map.h"
#include "picture/picture_list.h"
#include "platform/input/scripted_devices.h"
#include "platform/system/memory.h"
#include "sound/sound_manager.h"
#include "state/input_state.h"
#include "state/zere_system.h"
#include "map/zere_player.h"
#include "state/data_version.h"
#include "state/startup_globals.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kTarget = 2000000;

// Gives the tests a map of 20 x 15 tiles with base tile 0 on each layer. Since the tile size is 32
// and the screen 640 x 480, the map fills the screen exactly.
class VariablePlusTest : public test::InterpreterTest {
 protected:
  VariablePlusTest() {
    gTileSize = 32;
    gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1;
    gMap.mapData.info.width = 20;
    gMap.mapData.info.height = 15;
    gMap.mapData.ResetLayers();
    std::fill(gMap.mapData.cells.begin(), gMap.mapData.cells.end(), 0);
    // Base tile n has its flags and terrain tag at index 32 + n, which is why tests write to 32 +
    // 3 for tile 3.
    gMap.tileFlags.assign(64, 0);
    gMap.terrainTags.assign(64, 0);
    // Tests hold references to events while RunMain adds one more. The reserved room keeps the
    // vector from moving its elements, which would leave those references dangling; a test that
    // needs more than eight events at once must raise it.
    gMap.events.reserve(8);
    InitBasicData();
  }
  // Members are initialised before the constructor's body runs, so this copy is taken before
  // InitBasicData changes gBasicData.
  const BasicData savedBasicData_ = gBasicData;  // the fresh game does not restore the basic data
  const bool savedIndexCheck_ = gEventIndexCheck;
  ~VariablePlusTest() override {
    gTestPlay = 0;
    gBasicData = savedBasicData_;
    gEventIndexCheck = savedIndexCheck_;
  }
  // Runs 124 with the option word and arguments 3 and 4; answers the target variable.
  int32_t Run(int32_t options, int32_t a3, int32_t a4, int32_t current = 0) {
    gVariables.SetValue(kTarget, current);
    // 50 is the ID of the event that runs the program; queries about the running event answer with
    // it.
    RunMain(Program({Command({124, kTarget, options, a3, a4})}), 1, 50);
    // Takes away the event RunMain added, so that repeated runs do not fill the reserved room and
    // later queries see the test's own events.
    gMap.events.pop_back();
    return gVariables.GetValue(kTarget);
  }
};

// The kind sits from bit 12 and the operator from bit 8. For characters the query number travels
// in argument 4, with the character in argument 3.
constexpr int32_t Character(int32_t op) { return (1 << 12) | (op << 8); }
// A position needs arguments 3 and 4 for x and y, so its query number moves into the option word
// from bit 16.
constexpr int32_t Position(int32_t query, int32_t op = 0) { return (2 << 12) | (op << 8) | (query << 16); }

TEST_F(VariablePlusTest, OperatorsCombineAndClamp) {
  gPlayer.height = 5000;  // character query 4 gives the height
  // The player's height serves as the right operand because a test can set it to any int.
  // 1,999,999,000 + 5,000 passes the limit and is cut to 2,000,000,000, or to 999,999 with bit 0.
  // Dividing by 0 leaves 17, its remainder is 0, and -17 % 5 keeps the sign of the left side. The
  // bounds are not limited: INT_MAX comes through whole.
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
      // The lowest int: division by -1 and the absolute value are taken in 64 bits and kept to the limit.
      {4, INT_MIN, -1, false, 2000000000}, {5, INT_MIN, -1, false, 0}, {8, 0, INT_MIN, false, 2000000000},
      {8, 0, INT_MIN, true, 999999}, {3, INT_MIN, INT_MIN, false, 2000000000},
      {2, INT_MIN, INT_MAX, false, -2000000000}, {1, INT_MAX, INT_MAX, false, 2000000000},
      {4, INT_MIN, 1, false, -2000000000}, {6, INT_MIN, INT_MAX, false, INT_MAX},
  };
  for (const auto& c : cases) {
    gPlayer.height = c.height;
    const int32_t options = Character(c.op) | (c.clamp ? 1 : 0);
    // Character -2 is the player.
    EXPECT_EQ(Run(options, -2, 4, c.current), c.result) << "operator " << c.op << " on " << c.current;
  }
  gVariables.SetValue(2000005, 3);  // indirect: variable 3
  gPlayer.height = 11;
  // The content 3 counts from 2,000,000, so the value lands in 2,000,003. RunMain is called
  // directly because Run reads back kTarget.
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
  // Positions are held in half-tiles and wrapped to the map. For x = -1 the half-tile answer is
  // (40 - 1) mod 40 = 39; y = 7 is tile 7 / 2 = 3. A character that does not exist answers -1.
  const struct {
    int32_t who, query, value;
    const char* what;
  } cases[] = {
      {4, 0, 0, "half-tile x -1: (W + x / 2) mod W = (20 + 0) mod 20 = 0, by the formula"},  {4, 1, 3, "y in tiles"},   {4, 2, 39, "x in half-tiles"},
      {4, 3, 7, "y in half-tiles"},        {4, 5, 6, "direction"},     {4, 8, 3, "shadow"},
      {4, 10, 4, "id"},                    {4, 12, 1, "page shown"},   {4, 13, 0, "start kind"},
      {4, 14, 0, "no option bytes on the page"},  {-2, 12, 0, "events only"}, {77, 5, -1, "no character"},
      {-2, 0, 4, "the player's tile"},     {-2, 18, 0, "no sprite yet"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(Character(0), c.who, c.query), c.value) << c.what;
  // -3 / 2 is cut toward zero to -1, so the tile is 19, where rounding down would give 18.
  e.MoveTo(-3, 7, 1);
  EXPECT_EQ(Run(Character(0), 4, 0), 19) << "half-tile x -3: (20 + -1) mod 20";
  gDataVersion = 321;
  // Erased last, because from data version 321 on this event no longer answers most of the queries
  // above.
  e.erased = 1;
  EXPECT_EQ(Run(Character(0), 4, 13), -1) << "an erased event from 321 on";
}

TEST_F(VariablePlusTest, PositionQueries) {
  test::AddMapEvent(6, {});
  gMap.events.back().MoveTo(5, 7, 1);
  // Cell takes layer, x and y. The tag and flags belong to base tile 3, which is placed on layer 1
  // below.
  gMap.terrainTags[32 + 3] = 4;
  gMap.tileFlags[32 + 3] = 0x10 | 0x80;
  gMap.mapData.Cell(1, 2, 3) = 3;       // base tile 3 on the second layer
  // 100000 marks an empty cell. The search for the topmost tile passes over layer 2 and finds 32 +
  // 3 = 35 on layer 1.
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
    // Bit 5 says that x and y are half-tiles: (5, 7) then means the same tile as (2, 3) without
    // it.
    EXPECT_EQ(Run(Position(c.query) | (c.half ? 0x20 : 0), c.x, c.y), c.value) << c.what;
  }
  gDataVersion = 225;
  // The same cell as before, counted as 16 + 3 instead of 32 + 3.
  EXPECT_EQ(Run(Position(4), 2, 3), 19) << "older games count base tiles from 16";
}

TEST_F(VariablePlusTest, OffMapPositionWarnsOncePerRunInTestPlay) {
  struct Case {
    const char* what;
    int32_t dataVersion, options;
    size_t reports;
  } cases[] = {
      {"two positions off the map: one warning", 10000, 0, 1},
      {"data before 230: none, and none later in the run", 229, 0, 0},
      {"a stop file at the start of test play: none", 10000, 1, 0},
  };
  gTestPlay = 1;
  for (const Case& c : cases) {
    // The flag is global and lasts for the whole run of the game, so each row has to start it
    // afresh.
    gPositionWarningGiven = false;
    gDataVersion = c.dataVersion;
    gTestPlayOptions = c.options;
    EXPECT_EQ(Run(Position(0), 25, 3), 0) << c.what << ": the query still answers";
    Run(Position(0), -1, 3);
    // The version is raised in the middle of the row. In the 229 row the later position still
    // gives no warning, so the first position off the map settles the matter for the run.
    gDataVersion = 10000;
    Run(Position(0) | 0x20, 40, 3);  // 40 half-tiles lie off a map 20 tiles wide
    EXPECT_EQ(TakeReports().size(), c.reports) << c.what;
  }
  gPositionWarningGiven = false;
  gTestPlay = 0;
  Run(Position(0), 25, 3);
  EXPECT_TRUE(TakeReports().empty()) << "outside test play";
  gTestPlay = 1;
  Run(Position(0) | 0x20, 39, 29);
  Run(Position(0), 19, 14);
  EXPECT_TRUE(TakeReports().empty()) << "the last cells of the map are on it";
  gTestPlayOptions = 0;
  gPositionWarningGiven = false;
}

}  // namespace

namespace {

// Here the query number is argument 3, and the queries tested pass 0 as argument 4.
constexpr int32_t Other(int32_t op = 0) { return (3 << 12) | (op << 8); }
// Argument 3 is the picture's number and argument 4 the property.
constexpr int32_t PictureKind(int32_t op = 0) { return (4 << 12) | (op << 8); }

TEST_F(VariablePlusTest, EventQueriesFollowTheDataVersion) {
  Zere_Event& e = test::AddMapEvent(4, {});
  e.Refresh(0);
  e.pattern = 2;
  e.startKind = 3;
  // Two separate thresholds are tested on both sides: from 230 on a missing page changes the
  // answers, and from 321 on an erased event does. The start kind goes from 3 to -1 at each, while
  // the pattern of an event without page gives 0, not -1.
  const struct {
    int32_t dataVersion;
    bool pageless, erased;
    int32_t query, value;
    const char* what;
  } cases[] = {
      {229, true, false, 13, 3, "no page before 230: the start kind as it stands"},
      {230, true, false, 13, -1, "no page from 230 on"},
      {230, true, false, 16, 0, "the pattern of an event without page"},
      {230, true, false, 17, 0, "the moving flag of an event without page"},
      {320, false, true, 13, 3, "an erased event before 321: its start kind"},
      {320, false, true, 16, 2, "an erased event before 321: its pattern"},
      {321, false, true, 12, -1, "page of an erased event"},
      {321, false, true, 13, -1, "start kind of an erased event"},
      {321, false, true, 16, -1, "pattern of an erased event"},
      {321, false, true, 20, -1, "cell of an erased event"},
      {321, false, true, 10, 4, "the id still answers"},
  };
  for (const auto& c : cases) {
    gDataVersion = c.dataVersion;
    e.erased = c.erased ? 1 : 0;
    e.currentPage = c.pageless ? -1 : 0;
    // Set again for each row, so that no row depends on what the frame before it did to the event.
    e.startKind = 3;
    e.pattern = 2;
    EXPECT_EQ(Run(Character(0), 4, c.query), c.value) << c.what;
  }
}

TEST_F(VariablePlusTest, SpriteQueriesLoadTheGraphicFirst) {
  test::AddMapEvent(4, {});
  Zere_Event& e = gMap.events.back();
  EXPECT_EQ(Run(Character(0), 4, 18), 0) << "no sprite";
  CharacterSprite sprite;
  // Event and sprite point at each other, and both links are set by hand here.
  sprite.owner = &e;
  e.sprite = &sprite;
  e.tile = 5;
  EXPECT_EQ(Run(Character(0), 4, 18), 1) << "a tile graphic has one column";
  EXPECT_EQ(Run(Character(0), 4, 19), 1);
  EXPECT_EQ(Run(Character(0), 4, 20), 6) << "the tile number + 1, loaded by the query itself";
  e.tile = 9;
  EXPECT_EQ(Run(Character(0), 4, 20), 10) << "a changed tile is loaded again";
  // The sprite is a local object while the event stays in gMap, so the link is cut before the
  // sprite is destroyed.
  e.sprite = nullptr;
}

TEST_F(VariablePlusTest, AMapWithoutCellsAnswersZeroForItsRemainders) {
  test::AddMapEvent(4, {}).MoveTo(3, 5, 1);
  // The tile queries take remainders by the map's size, so a size of 0 would divide by zero. The
  // event stands at (3, 5), away from the origin, so 0 is not simply its position.
  gMap.mapData.info.width = 0;
  gMap.mapData.info.height = 0;
  for (int32_t query : {0, 1, 2, 3, 11}) EXPECT_EQ(Run(Character(0), 4, query), 0) << "query " << query;
  EXPECT_EQ(Run(Other(), 13, 0), -1) << "no event lies under the mouse on a map without cells";
}

TEST_F(VariablePlusTest, PassabilityWithTheCollisionReachingUp) {
  // A quarter-block tile whose upper left quarter blocks: free for a box on the lower half of the tile, not
  // for one that reaches into the upper half.
  gMap.mapId = 1;
  gMap.tileFlags[32 + 4] = TILE_QUARTER_BLOCK | TILE_BLOCK_UP;
  gMap.mapData.Cell(0, 2, 3) = 4;
  // The fixture filled these layers with base tile 0, which would lie on top of tile 4 and take
  // part in the test.
  gMap.mapData.Cell(1, 2, 3) = gMap.mapData.Cell(2, 2, 3) = 100000;  // nothing above it
  gBasicData.bytes[BYTE_COLLISION_UP] = 0;
  EXPECT_EQ(Run(Position(2), 2, 3), 0);
  gBasicData.bytes[BYTE_COLLISION_UP] = 1;
  EXPECT_EQ(Run(Position(2), 2, 3), 1) << "the collision reaching up also tests the half row above";
  // An even half-tile is the left or upper half of its tile. (4, 6) is the upper left quarter of
  // tile (2, 3) and blocks; (5, 7) is the lower right one and is free.
  EXPECT_EQ(Run(Position(2) | 0x20, 4, 6), 1) << "half-tiles: the point itself, its upper left quarter";
  EXPECT_EQ(Run(Position(2) | 0x20, 5, 7), 0) << "its lower right quarter";
}

TEST_F(VariablePlusTest, AutotileQueriesAskTheTileRenderer) {
  // The number splits into 301234 / 100000 = 3 and a remainder of 1234, one digit for each quarter
  // of the tile.
  gMap.mapData.Cell(0, 2, 3) = 3 * 100000 + 1234;  // autotile 3 (index 2) with its pattern digits
  gMap.mapData.Cell(1, 2, 3) = 7;                   // a base tile above it
  EXPECT_EQ(Run(Position(11), 2, 3), -1) << "no tile renderer";
  TilemapRenderer renderer;
  // Entry 0 of this table belongs to autotile 2, since 1 stands for an empty cell. Autotile 3
  // therefore finds its frame count in entry 1.
  renderer.autotileFrames[1] = 4;
  gSceneController.tilemapRenderer = &renderer;
  gDataVersion = 10000;
  gBasicData.utf8 = 1;
  // Each digit is answered one higher, so 1234 becomes 2345. The base tile on layer 1 does not
  // hide the autotile below it.
  EXPECT_EQ(Run(Position(11), 2, 3), 1234 + 1111) << "the code of the whole tile";
  // x = 5 is odd and y = 6 even, which picks the second digit, 2.
  EXPECT_EQ(Run(Position(11) | 0x20, 5, 6), 2 + 1) << "half-tiles: the digit of the upper right quarter";
  EXPECT_EQ(Run(Position(13), 2, 3), 4) << "frames of the autotile's image";
  EXPECT_EQ(Run(Position(16), 2, 3), 2) << "the autotile's index, as a tile number";
  gDataVersion = 225;
  EXPECT_EQ(Run(Position(16), 2, 3), 2) << "autotiles below 16 keep their number in older games";
  gMap.mapData.Cell(0, 2, 3) = 0;
  EXPECT_EQ(Run(Position(12), 2, 3), -1) << "no autotile on any layer";
  // The renderer is local to this test, so the global pointer must not outlive it.
  gSceneController.tilemapRenderer = nullptr;
}

TEST_F(VariablePlusTest, EventAtACellAgreesWithAScanOfEveryEvent) {
  // Events on and off the map, negative half-tiles (-1 / 2 is 0), and erased ones; the answer is the first
  // in list order.
  // The running event (50) stands at (0, 0).
  constexpr int32_t kIntMaxVariable = 2000020;
  // With the check on, disagreements between the position index and a scan of the event list are
  // counted in gEventIndexMismatches.
  gEventIndexCheck = true;
  gEventIndexMismatches = 0;
  const struct {
    int32_t id, x, y;
    bool erasing;
  } events[] = {{9, 5, 7, false}, {2, 4, 6, false}, {3, -1, 0, false}, {4, 1, 1, true},
                {5, 39, 29, false}, {6, 41, 3, false}, {7, -41, -3, false}};
  for (const auto& e : events) {
    Zere_Event& ev = test::AddMapEvent(e.id, {});
    ev.MoveTo(e.x, e.y, 1);
    ev.x = e.x, ev.y = e.y;  // also beyond the edges, where placing clamps
    // x and y were written directly, past MoveTo, so the index has to be told; otherwise it would
    // still hold the clamped position.
    ev.NotePositionChange();
    if (e.erasing) ev.eraseLength = 10;
  }
  // Events 9 and 2 both stand on tile (2, 3), as 5 / 2 = 4 / 2 = 2 and 7 / 2 = 6 / 2 = 3, and 9
  // comes first in the list. On tile (0, 0) event 3 is found, since -1 / 2 is 0 and the running
  // event is last. Event 4 is being erased and is passed over, so half-tile (1, 1) answers -1.
  const struct {
    int32_t x, y;
    bool half;
    int32_t id;
  } cases[] = {{2, 3, false, 9}, {5, 7, true, 9}, {4, 6, true, 2}, {0, 0, false, 3}, {-1, 0, true, 3},
               {0, 0, true, 50}, {19, 14, false, 5}, {20, 1, false, 6}, {-20, -1, false, 7}, {INT_MIN, 0, false, -1},
               {kIntMaxVariable, kIntMaxVariable, true, -1}, {kIntMaxVariable, 3, false, -1}, {1, 1, true, -1}};
  // Arguments in the variable range are read as variables, so INT_MAX reaches the query as the
  // content of 2,000,020.
  gVariables.SetValue(kIntMaxVariable, INT_MAX);
  for (const auto& c : cases) {
    EXPECT_EQ(Run(Position(1) | (c.half ? 0x20 : 0), c.x, c.y), c.id) << c.x << ", " << c.y;
  }
  EXPECT_EQ(gEventIndexMismatches, 0);
}

TEST_F(VariablePlusTest, OtherQueries) {
  gMap.mapId = 6;
  gMap.mapData.info.setting = 77;
  // Entries from these numbers on are spare. BGM 3 lies below 10 and answers its number; BGS 5 is
  // the first spare one and answers -1.
  gSceneController.soundListSpareStart = {10, 5, 0};
  gSystem.bgmId = 3;
  gSystem.bgsId = 5;
  gBasicData.bytes[BYTE_CHARSET] = 2;
  // A button pressed in this frame is also held, and pressed wins: the left one answers 2, the
  // right one, only held, 1.
  gInput.mousePressed[MOUSE_LEFT] = gInput.mouseHeld[MOUSE_LEFT] = 1;
  gInput.mouseHeld[MOUSE_RIGHT] = 1;
  gInput.wheel = -3, gInput.mouseDeltaX = 4, gInput.mouseDeltaY = -5, gInput.mouseX = 300, gInput.mouseY = 200;
  const struct {
    int32_t query, value;
    const char* what;
  } cases[] = {
      {0, 6, "map"},          {1, 3, "a listed BGM"},   {2, -1, "a spare BGS entry"},   {3, 0, "no BGM plays"},
      {5, 0, "no BGM plays"}, {7, 2, "pressed now"},    {8, 1, "held"},                 {9, 0, "up"},
      {10, -3, "wheel"},      {11, 4, "moved X"},       {12, -5, "moved Y"},            {14, 50, "this map event"},
      {15, 20, "width"},      {16, 15, "height"},       {17, -1, "no common event"},    {20, 300, "mouse X"},
      {21, 200, "mouse Y"},   {24, 6, "character set 2"}, {25, 77, "the header's integer"}, {26, 1, "events"},
      {28, 0, "beyond the table"}, {-1, 0, "below it"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(Other(), c.query, 0), c.value) << c.what;
  gSceneController.transferRequested = 1;
  gSceneController.transferMapId = 9;
  // OtherQuery is asked directly, so no frame runs between the request and the answer. A pending
  // transfer takes precedence over the current map 6.
  EXPECT_EQ(OtherQuery(Main(), 0), 9) << "the target of a pending transfer";
  gSceneController.transferRequested = 0;
  gSystem.bgmId = 10;
  EXPECT_EQ(OtherQuery(Main(), 1), -1) << "the first spare BGM entry";
}

TEST_F(VariablePlusTest, CharacterSetNumbers) {
  const struct {
    int32_t code, value;
  } cases[] = {{0, 1}, {1, 1}, {2, 6}, {6, 3}, {7, 0}, {10, 5}, {11, 0}, {110, 5}, {-1, 0}, {-100, 1}, {127, 0}};
  for (const auto& c : cases) {
    // The code is a signed byte, so negative codes occur and must be handled: -100 gives 1 while
    // -1 gives 0. Codes without a number of their own give 0.
    gBasicData.bytes[BYTE_CHARSET] = int8_t(c.code);
    EXPECT_EQ(OtherQuery(Main(), 24), c.value) << "code " << c.code;
  }
}

TEST_F(VariablePlusTest, EventUnderTheMouse) {
  gTileSize = 32;
  // Event 5 stands at (64, 64) pixels; event 3 at the same place reaches half a tile up.
  for (int32_t id : {5, 3}) {
    // Event 5 is added before event 3, so list order and ID order differ.
    Zere_Event& e = test::AddMapEvent(id, {});
    // Drawn positions are in quarter pixels, as is gMap.displayX.
    e.drawnX = e.drawnY = 64 * 4;
    e.collisionUp = id == 3 ? 1 : 0;
  }
  // The cell spans pixels 64 to 95 both ways. Event 5 is hit only in its lower half, y from 80 on,
  // and event 3 over the full height, so y = 70 finds 3 alone. With the display moved by 32
  // pixels, mouse x 38 means map x 70.
  const struct {
    int32_t mouseX, mouseY, displayX, value;
    const char* what;
  } cases[] = {
      {70, 70, 0, 3, "the upper half hits only the event reaching up"},
      {70, 90, 0, 3, "both: the smaller id"},
      {95, 95, 0, 3, "the last pixel of the cell"},
      {96, 90, 0, -1, "one pixel to the right"},
      {38, 90, 32 * 4, 3, "the display origin is added"},
      {70 - 640 + 320, 90, 320 * 4, 3, "and wrapped to the map's width"},
  };
  for (const auto& c : cases) {
    gInput.mouseX = c.mouseX, gInput.mouseY = c.mouseY, gMap.displayX = c.displayX;
    EXPECT_EQ(OtherQuery(Main(), 13), c.value) << c.what;
  }
  // The last event is number 3; it now covers x from 70 to 101. At 75 both events are hit, and 5
  // is met first in the list.
  gMap.events.back().drawnX = 70 * 4;
  gInput.mouseX = 75, gInput.mouseY = 90, gMap.displayX = 0;
  EXPECT_EQ(OtherQuery(Main(), 13), 3) << "the smallest id, not the first in the list";
}

TEST_F(VariablePlusTest, RunningEventInNestedCalls) {
  constexpr int32_t kQuery18 = 2000010, kQuery19 = 2000011;
  const int32_t inner = test::AddCommonEvent(Program({Command({0}), Command({124, kQuery18, Other(), 18, 0}),
                                                      Command({124, kQuery19, Other(), 19, 0})}));
  // Command 210 names a common event as 500000 plus its ID. The outer event only calls the inner
  // one, which puts the queries two calls deep.
  const int32_t outer = test::AddCommonEvent(Program({Command({210, 500000 + inner, 0})}));
  EXPECT_EQ(OtherQuery(Main(), 18), -1) << "the main interpreter is idle";
  EXPECT_EQ(OtherQuery(Main(), 19), -1);
  RunMain(Program({Command({210, 500000 + outer, 0}), Command({124, 2000012, Other(), 18, 0}),
                   Command({124, 2000013, Other(), 19, 0}), Command({124, 2000014, Other(), 17, 0})}),
          1, 7);
  EXPECT_EQ(gVariables.GetValue(kQuery18), 500000 + inner) << "the innermost call";
  EXPECT_EQ(gVariables.GetValue(kQuery19), 2) << "its line";
  EXPECT_EQ(gVariables.GetValue(2000012), 7) << "back in the map event";
  EXPECT_EQ(gVariables.GetValue(2000013), 2);
  EXPECT_EQ(gVariables.GetValue(2000014), -1) << "a map event runs no common event";
}

// Counts the calls of FixtureFigures, which shows whether the figures are kept for the frame.
int gMemoryReads = 0;
MemoryFigures FixtureFigures() {
  ++gMemoryReads;
  platform::ProcessMemory process;
  platform::MemoryStatus status;
  MemoryFigures f;
  // The second number is the resident pages: 3000 x 4096 = 12,288,000 bytes, and the shift by 20
  // cuts 11.7 MiB to 11.
  if (platform::ParseStatm("25600 3000 500 1 0 2000 0\n", 4096, &process)) f.residentMiB = int32_t(process.residentBytes >> 20);
  const std::string meminfo = "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    8388608 kB\n";
  // 8,388,608 kB are 8 GiB, or 8192 MiB. If a text could not be parsed, the figure would keep its
  // default and the test would fail on the value.
  if (platform::ParseMemInfo(meminfo, &status)) f.availableMiB = int32_t(status.availableBytes >> 20);
  return f;
}

TEST_F(VariablePlusTest, MemoryFiguresAreReadOncePerFrame) {
  SetMemoryFigureReader(FixtureFigures);
  gMemoryReads = 0;
  RunMain(Program({Command({124, 2000010, Other(), 22, 0}), Command({124, 2000011, Other(), 23, 0}),
                   Command({124, 2000012, Other(), 22, 0})}));
  EXPECT_EQ(gVariables.GetValue(2000010), 11) << "3000 resident pages of 4096 bytes";
  EXPECT_EQ(gVariables.GetValue(2000011), 8192) << "MemAvailable, not MemFree";
  EXPECT_EQ(gMemoryReads, 1) << "three queries in one frame";
  RunMain(Program({Command({124, 2000010, Other(), 22, 0})}));
  EXPECT_EQ(gMemoryReads, 2) << "the next frame reads again";
  // Without a reader of its own the query goes back to the platform, so the figures vary and can
  // only be checked to be above 0.
  SetMemoryFigureReader(nullptr);
  EXPECT_GT(OtherQuery(Main(), 22), 0) << "the platform's figures of this process";
  EXPECT_GT(OtherQuery(Main(), 23), 0);
}

TEST_F(VariablePlusTest, PadKind) {
  platform::ScriptedDevices devices;
  platform::SetScriptedDevices(&devices);
  // Without a pad the answer is -1. The two Xbox types give 1, and the other types in the table 0.
  const struct {
    bool present;
    int type, value;
  } cases[] = {{false, -1, -1}, {true, platform::PAD_TYPE_XBOX_360, 1}, {true, platform::PAD_TYPE_XBOX_ONE, 1},
               {true, platform::PAD_TYPE_PS_DUAL_SHOCK_4, 0}, {true, platform::PAD_TYPE_UNKNOWN, 0}};
  for (const auto& c : cases) {
    devices.padPresent = c.present;
    devices.padType = c.type;
    EXPECT_EQ(OtherQuery(Main(), 27), c.value) << "pad type " << c.type;
  }
  // devices is about to go out of scope, so the platform must stop using it.
  platform::SetScriptedDevices(nullptr);
}

TEST_F(VariablePlusTest, PictureProperties) {
  // A missing picture answers -1 for its position but 0 for property 9, which asks whether it is
  // shown.
  EXPECT_EQ(Run(PictureKind(), 8, 0), -1) << "no picture at all: property 0";
  EXPECT_EQ(Run(PictureKind(), 8, 9), 0) << "no picture at all: property 9";
  gPictures = PictureList();
  for (int32_t n : {3, 8}) {
    Zere_Picture p;
    p.number = n;
    // x depends on the number, so an answer taken from the wrong picture shows: 30 for picture 3,
    // 80 for picture 8.
    p.x = p.startX = 10.0 * n;
    p.framesLeft = -1;
    gPictures.pictures.push_back(p);
  }
  // The pictures were pushed into the vector directly, so the lookup by number has to be rebuilt
  // before the first query.
  gPictures.Reindex();
  const struct {
    int32_t number, property, value;
    const char* what;
  } cases[] = {{8, 0, 80, "X"}, {3, 0, 30, "X"}, {8, 9, 1, "shown"}, {5, 0, -1, "a number between"},
               {5, 9, 0, "a number between"}, {9, 0, -1, "beyond the last"}, {INT_MIN, 9, 0, "the lowest int"},
               {8, 99, -1, "no such property"}};
  for (const auto& c : cases) EXPECT_EQ(Run(PictureKind(), c.number, c.property), c.value) << c.what;
  // Picture 8 is the second in the list, and the last row found it again. The searches that failed
  // in between have not left a bad index behind.
  EXPECT_EQ(gPictures.lastFoundIndex, 1) << "the search is remembered in the list";
  gPictures = PictureList();
}

TEST_F(VariablePlusTest, ExtremeArgumentsRunClean) {
  // Every kind with the int limits in its operands, query numbers and current value, under every operator.
  test::AddMapEvent(0, {}).MoveTo(2, 2, 0);
  gVariables.SetValue(2000020, INT_MAX);
  gVariables.SetValue(2000021, INT_MIN);
  const int32_t operands[] = {INT_MIN, -1, 0, 2000020, 2000021};
  const int32_t queries[] = {INT_MIN, -1, 0, 1, 9, 11, 13, 16, 17, 19, 20, 22, 23, 24, 27, 30, INT_MAX};
  // Kinds 0 and 5 lie outside the four that the other tests use; for them it only matters that the
  // run ends normally.
  for (int32_t kind = 0; kind <= 5; ++kind) {
    for (int32_t a : operands) {
      for (int32_t q : queries) {
        // One q fills several fields: its low byte is the query of kind 2, its lowest two bits
        // choose operator 0 to 3, and bits 3 and 8 switch the small clamp and half-tiles. For q =
        // 11 that is query 11, operator 3 and the small clamp.
        const int32_t options = (kind << 12) | ((q & 0xFF) << 16) | ((q & 0x3) << 8) | ((q >> 3) & 0x21);
        // Kind 3 has its query in argument 3, the others tested take q in argument 4. Kind 2 needs
        // a second coordinate there, so q & 3 picks one of the first four operands.
        const int32_t a3 = kind == 3 ? q : a, a4 = kind == 2 ? operands[size_t(q & 3)] : q;
        for (int32_t current : {INT_MIN, INT_MAX}) {
          const int32_t result = Run(options, a3, a4, current);
          // Operator 0 is left out because a plain store is not clamped and may answer INT_MIN or
          // INT_MAX.
          if (kind >= 1 && kind <= 4 && (q & 0x3) != 0) {
            // Widened before std::abs, since the absolute value of INT_MIN does not fit in 32
            // bits.
            EXPECT_LE(std::abs(int64_t{result}), 2000000000) << "a sum, difference or product is kept";
          }
        }
      }
    }
  }
  EXPECT_EQ(gEventIndexMismatches, 0);
}

}  // namespace
