// Composite moves: turns, facing the player or a vector, jumps, pixel shifts with the camera, steps toward
// and away from the player or a target, and a random walk.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "map/map_frame_context.h"
#include "map/tile_flags.h"
#include "map/zere_player.h"
#include "state/random.h"
#include "small_map.h"
#include "state/data_version.h"

namespace {

// Checks the moves built on top of single steps and turns: facing, jumping, shifting by pixels,
// approaching, fleeing and wandering. The tests mostly place a fresh character near gPlayer, make
// one call and compare cell, facing and drawn position with a table. Settings come from
// SetCharacterGame and have to be in place before the character is created, because its
// constructor reads them. Where chance decides, the shared random generator is seeded first, so
// the outcome repeats.
class CharacterMovesTest : public test::MapTest {};

TEST_F(CharacterMovesTest, TurnsFollowTheirCycleAndRespectDirectionFix) {
  // Clockwise on an eight-direction sheet runs 2, 1, 4, 7, 8, 9, 6, 3 and back to 2; with four
  // directions it is 2, 4, 8, 6. A direction outside the cycle, such as 1 on a four-direction
  // sheet or 5, stays, and then framesSinceStep is not reset either.
  const struct {
    bool eight;
    int16_t from, clockwise, counter;
  } cases[] = {
      {true, 2, 1, 3},  {true, 1, 4, 2},  {true, 4, 7, 1},  {true, 7, 8, 4}, {true, 8, 9, 7},
      {true, 9, 6, 8},  {true, 6, 3, 9},  {true, 3, 2, 6},  {false, 2, 4, 6}, {false, 4, 8, 2},
      {false, 8, 6, 4}, {false, 6, 2, 8}, {false, 1, 1, 1}, {true, 5, 5, 5},
  };
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.eightDirectionSheet = c.eight;
    ch.direction = c.from;
    ch.framesSinceStep = 9;
    ch.TurnClockwise();
    EXPECT_EQ(ch.direction, c.clockwise) << c.from << (c.eight ? " eight" : " four");
    EXPECT_EQ(ch.framesSinceStep, c.clockwise == c.from ? 9 : 0);
    ch.direction = c.from;
    ch.TurnCounterClockwise();
    EXPECT_EQ(ch.direction, c.counter) << c.from << (c.eight ? " eight" : " four");
    ch.direction = c.from;
    ch.directionFixed = 1;
    ch.TurnClockwise();
    EXPECT_EQ(ch.direction, c.from) << "fixed";
  }
}

TEST_F(CharacterMovesTest, FaceVectorTakesTheNearestOfEightDirections) {
  // The y axis points down, so (0, -1) is up. Each direction owns 45 degrees, 22.5 to either side:
  // (10, -1) is about 6 degrees off the horizontal and still gives 6.
  const struct {
    int32_t dx, dy;
    int16_t direction;
  } cases[] = {{0, -1, 8},  {1, -1, 9},  {1, 0, 6},   {1, 1, 3},    {0, 1, 2}, {-1, 1, 1}, {-1, 0, 4},
               {-1, -1, 7}, {10, -1, 6}, {1, -10, 8}, {-1, -10, 8}, {0, 0, 8}};  // atan2(0, 0) = 0: k = 0, up
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.eightDirectionSheet = 1;
    // 5 is not a facing, so a call that changed nothing would show up in every row.
    ch.direction = 5;
    ch.FaceVector(c.dx, c.dy);
    EXPECT_EQ(ch.direction, c.direction) << c.dx << "," << c.dy;
  }
  Zere_Character four;
  four.FaceVector(1, 0);
  EXPECT_EQ(four.direction, 2) << "only eight-direction sheets";
}

struct TurnCase {
  int32_t x, y;
  bool eight;
  int16_t facing, toward, away;
};

void CheckTurns(const std::vector<TurnCase>& cases, const char* game) {
  for (const TurnCase& c : cases) {
    Zere_Character ch;
    ch.x = c.x, ch.y = c.y;
    ch.eightDirectionSheet = c.eight;
    ch.direction = c.facing;
    ch.TurnTowardPlayer();
    EXPECT_EQ(ch.direction, c.toward) << game << " toward from " << c.x << "," << c.y << " facing " << c.facing;
    // The facing is put back because the first turn changed it, and on a four-direction sheet the
    // result depends on it.
    ch.direction = c.facing;
    ch.TurnAwayFromPlayer();
    EXPECT_EQ(ch.direction, c.away) << game << " away from " << c.x << "," << c.y << " facing " << c.facing;
  }
}

TEST_F(CharacterMovesTest, TurnsTowardAndAwayFromThePlayer) {
  gPlayer.MoveTo(10, 10, 1);
  // Seen from the player at (10, 10), (13, 11) lies 3 across and 1 down. A ratio of exactly 3:1
  // still counts as diagonal, so toward is 7 and away is 3. At (14, 11) the ratio is 4:1 and the
  // turn is purely horizontal.
  test::SetCharacterGame({.moveDirections = 8});
  CheckTurns({{13, 11, true, 2, 7, 3},    // right and below of the player, within 3:1
              {13, 11, false, 2, 8, 2},   // a four-direction sheet not facing right
              {13, 11, false, 6, 4, 2},   // facing right: toward shows the horizontal side
              {14, 11, true, 2, 4, 6},    // beyond 3:1
              {10, 14, true, 4, 8, 2},    // straight below
              {7, 9, true, 2, 3, 7},      // left and above
              {7, 9, false, 4, 6, 8}},
             "eight-way game");
  // With four move directions, turning away takes the longer axis, so (13, 11) gives 6 instead of
  // 3. Turning toward still gives the diagonal 7.
  test::SetCharacterGame({.moveDirections = 4});
  CheckTurns({{13, 11, true, 2, 7, 6}, {10, 14, true, 4, 8, 2}, {10, 7, true, 2, 2, 8}}, "four-way game");
  test::SetCharacterGame({.moveDirections = 8});
  gDataVersion = 210;
  CheckTurns({{13, 11, true, 2, 7, 6}}, "eight-way game before version 2.20");
  gDataVersion = 10000;

  gPlayer.shiftX = 8;  // a quarter tile: counts as the next half-tile
  Zere_Character ch;
  ch.x = 11, ch.y = 10;
  ch.TurnTowardPlayer();
  EXPECT_EQ(ch.direction, 2) << "level with the shifted player: nothing to turn to";
  gPlayer.shiftX = 0;
  // With the shift gone the player is to the left again and a free character would turn to 4. The
  // fixed direction keeps it at 2.
  ch.directionFixed = 1;
  ch.TurnTowardPlayer();
  EXPECT_EQ(ch.direction, 2);
}

TEST_F(CharacterMovesTest, JumpsFaceTheirWayAndLastByDistanceAndSpeed) {
  // The length is (15 + distance - speed) / 2 in whole numbers, times 2 ticks. At speed 3 a
  // distance of 5 gives 17 / 2 = 8, so 16. When both distances are equal the vertical one sets the
  // facing: (2, -2) faces up.
  const struct {
    const char* name;
    int32_t dx, dy;
    int16_t direction;
    int32_t x, y, remaining;
  } cases[] = {
      {"in place: (15 - 3) / 2 x 2 ticks", 0, 0, 2, 10, 10, 12},
      {"3 right, 4 down: distance 5", 3, 4, 2, 13, 14, 16},
      {"mostly left", -5, 1, 4, 5, 11, 16},
      {"equal, up", 2, -2, 8, 12, 8, 14},
      {"right", 2, 0, 6, 12, 10, 14},
  };
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.MoveTo(10, 10, 1);
    ch.pattern = 2;
    ch.savedDirection = 6;
    ch.Jump(c.dx, c.dy);
    EXPECT_EQ(ch.direction, c.direction) << c.name;
    EXPECT_EQ(ch.x, c.x) << c.name;
    EXPECT_EQ(ch.y, c.y) << c.name;
    EXPECT_EQ(ch.jumpRemaining, c.remaining) << c.name;
    EXPECT_EQ(ch.pattern, ch.idlePattern) << c.name;
    EXPECT_EQ(ch.savedDirection, 0) << c.name;
  }
  Zere_Character ch;
  ch.MoveTo(10, 10, 1);
  ch.Jump(2, 0);
  std::vector<int32_t> xs;
  for (int i = 0; i < 14; ++i) {
    ch.Update();
    xs.push_back(ch.drawnX);
  }
  // The first of 14 frames covers one fourteenth of the way from 640 to 768: 9088 / 14 = 649 in
  // whole numbers.
  EXPECT_EQ(xs[0], (640 * 13 + 768) / 14);
  EXPECT_EQ(xs[13], 768) << "it lands in the last frame";
  EXPECT_EQ(ch.jumpRemaining, 0);

  ch.speed = 20;
  ch.Jump(0, 0);
  EXPECT_LT(ch.jumpRemaining, 1) << "speed above the distance plus 15: it lands at once";
}

TEST_F(CharacterMovesTest, JumpsToBlockedCellsOnlyTurnAndHugeJumpsStayDefined) {
  test::SetBaseFlags(2, TILE_BLOCK_ALL);
  test::SetTile(0, 7, 5, test::BaseTile(2));
  Zere_Character ch;
  ch.MoveTo(10, 10, 1);
  // The landing cell (14, 10) lies in the blocked tile, half-tiles 14..15 by 10..11. The jump is
  // dropped but the turn to the right stays.
  ch.Jump(4, 0);
  EXPECT_EQ(ch.x, 10);
  EXPECT_EQ(ch.direction, 6);
  EXPECT_EQ(ch.jumpRemaining, 0);
  gMap.loopsX = gMap.loopsY = 1;
  // Jump distances are multiplied by the step size. 2000000000 x 2 does not fit an int, so nothing
  // moves, while 10 + 1000000000 x 2 = 2000000010 still does.
  ch.stepSize = 2;
  ch.Jump(2000000000, 0);
  EXPECT_EQ(ch.x, 10) << "a target beyond any position";
  ch.Jump(1000000000, 1000000000);
  EXPECT_EQ(ch.x, 2000000010);
  EXPECT_GT(ch.jumpRemaining, 0);
  EXPECT_LT(ch.GetScreenY(false), 100000) << "the arc is taken in 64 bits";
}

TEST_F(CharacterMovesTest, PixelShiftsCrossHalfTilesAndStopAtWalls) {
  // A half-tile is 16 pixels, and a pixel is 4 drawn units. 40 pixels right are two half-tiles and
  // 8 over: x = 12, shift 8, drawn 800. Going left borrows from the next cell: -5 becomes x = 9
  // with a shift of 11. The crossed flag is 1 even for two half-tiles.
  const struct {
    const char* name;
    int32_t startShiftX, dx, dy;
    int32_t x, y, shiftX, shiftY, drawnX, drawnY, crossed;
  } cases[] = {
      {"40 right crosses two half-tiles", 0, 40, 0, 12, 10, 8, 0, 768 + 32, 640, 1},
      {"within the half-tile", 0, 10, 0, 10, 10, 10, 0, 680, 640, 0},
      {"left across the cell's edge", 0, -5, 0, 9, 10, 11, 0, 576 + 44, 640, 1},
      {"right past the edge from a shift", 10, 8, 0, 11, 10, 2, 0, 704 + 8, 640, 1},
      {"down", 0, 0, 20, 10, 11, 0, 4, 640, 704 + 16, 1},
  };
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.MoveTo(10, 10, 1);
    ch.shiftX = c.startShiftX;
    // The drawn position has to match the starting shift, or the character would count as moving
    // after the call.
    ch.drawnX += 4 * c.startShiftX;
    ch.ShiftPixels(c.dx, c.dy);
    EXPECT_EQ(ch.x, c.x) << c.name;
    EXPECT_EQ(ch.y, c.y) << c.name;
    EXPECT_EQ(ch.shiftX, c.shiftX) << c.name;
    EXPECT_EQ(ch.shiftY, c.shiftY) << c.name;
    EXPECT_EQ(ch.drawnX, c.drawnX) << c.name;
    EXPECT_EQ(ch.drawnY, c.drawnY) << c.name;
    EXPECT_EQ(ch.halfTileCrossed, c.crossed) << c.name;
    EXPECT_EQ(ch.pixelMoved, 1) << c.name;
    EXPECT_EQ(ch.drawnDeltaX, (c.drawnX - 640 - 4 * c.startShiftX) / 4) << c.name;
    EXPECT_FALSE(ch.IsMoving()) << c.name << ": the drawn position moves with the shift";
  }
  test::SetBaseFlags(2, TILE_BLOCK_ALL);
  test::SetTile(0, 6, 5, test::BaseTile(2));  // half-tiles 12..13: right of a character at 10
  Zere_Character ch;
  ch.MoveTo(10, 10, 1);
  ch.ShiftPixels(6, 0);
  EXPECT_EQ(ch.shiftX, 0) << "blocked to the right: back to the cell";
  ch.MoveTo(9, 10, 1);
  ch.ShiftPixels(6, 0);
  EXPECT_EQ(ch.shiftX, 6);
  // 6 + 20 = 26 pixels are one half-tile and 10 over. The cell changes to 10, but the rest would
  // enter column 12 and is dropped.
  ch.ShiftPixels(20, 0);
  EXPECT_EQ(ch.x, 10) << "one half-tile on, then the wall: back to that cell";
  EXPECT_EQ(ch.shiftX, 0);
  EXPECT_EQ(ch.drawnX, 640);
  test::SetTile(0, 4, 5, test::BaseTile(2));  // half-tiles 8..9
  ch.MoveTo(10, 10, 1);
  ch.shiftX = 6;
  ch.drawnX += 24;
  ch.ShiftPixels(-10, 0);
  EXPECT_EQ(ch.x, 10);
  EXPECT_EQ(ch.shiftX, 0) << "blocked to the left: only back to the cell's edge";
  EXPECT_EQ(ch.drawnX, 640);
}

TEST_F(CharacterMovesTest, TheCameraFollowsThePlayersPixelShiftsPastTheCentre) {
  // The usual map is 640 pixels wide, exactly one screen, and leaves the camera no room. This one
  // is 1280 wide.
  test::MakeSmallMap(40, 30);
  gPlayer.MoveTo(40, 30, 1);  // pixel (640, 480)
  // Camera positions count quarter pixels. A 32 pixel wide character is centred with its left edge
  // at (640 - 32) / 2 = 304, so a shift of 4 pixels moves the camera by 16.
  const int32_t centred = (640 - 304) * 4;
  gMap.displayX = centred;
  gPlayer.ShiftPixels(4, 0);
  EXPECT_EQ(gMap.displayX, centred + 16) << "right of the centre line moving right";
  gPlayer.ShiftPixels(-4, 0);
  EXPECT_EQ(gMap.displayX, centred) << "left of it moving left";
  gMap.displayX = 2560;  // the right edge: (1280 - 640) x 4
  gPlayer.ShiftPixels(4, 0);
  EXPECT_EQ(gMap.displayX, 2560) << "clamped to the map";
  gMapFrame.cameraLocked = 1;
  gMap.displayX = centred;
  // The player is already 4 pixels right of the centre line here, so an unlocked camera would
  // follow this shift.
  gPlayer.ShiftPixels(4, 0);
  EXPECT_EQ(gMap.displayX, centred) << "a locked camera stays";
  gMapFrame.cameraLocked = 0;
  Zere_Character other;
  other.MoveTo(40, 30, 1);
  other.ShiftPixels(4, 0);
  EXPECT_EQ(gMap.displayX, centred) << "only the player moves the camera";
}

TEST_F(CharacterMovesTest, StepsTowardAndAwayFromThePlayer) {
  // In an eight-way game a step may be diagonal and sets slideRequest, so it can slide along a
  // wall. Moving away turns straight beyond 3:1: at (18, 11) the distances are 8 and 1, so it goes
  // right. A four-way game steps along the longer axis.
  const struct {
    const char* name;
    int8_t moves;
    int32_t x, y;
    bool away;
    int32_t toX, toY;
    uint8_t slideRequest;
  } cases[] = {
      {"eight-way, below and right: up-left", 8, 14, 13, false, 13, 12, 1},
      {"eight-way, straight right: left", 8, 14, 10, false, 13, 10, 1},
      {"eight-way away within 3:1: down-right", 8, 14, 13, true, 15, 14, 1},
      {"eight-way away beyond 3:1: right", 8, 18, 11, true, 19, 11, 1},
      {"four-way, mostly right: left", 4, 14, 11, false, 13, 11, 0},
      {"four-way, mostly below: up", 4, 11, 14, false, 11, 13, 0},
      {"four-way away, mostly right: right", 4, 14, 11, true, 15, 11, 0},
      {"on the player: nothing", 4, 10, 10, false, 10, 10, 0},
  };
  gPlayer.MoveTo(10, 10, 1);
  gPlayer.passThrough = 1;
  for (const auto& c : cases) {
    test::SetCharacterGame({.moveDirections = c.moves});
    Zere_Character ch;
    ch.MoveTo(c.x, c.y, 1);
    if (c.away) {
      ch.MoveAwayFromPlayer();
    } else {
      ch.MoveTowardPlayer();
    }
    EXPECT_EQ(ch.x, c.toX) << c.name;
    EXPECT_EQ(ch.y, c.toY) << c.name;
    EXPECT_EQ(ch.slideRequest, c.slideRequest) << c.name;
  }
}

TEST_F(CharacterMovesTest, AFourWayTieIsBrokenByTheRandomGenerator) {
  for (int32_t seed : {1, 2, 12345, 777}) {
    NextRandom(RANDOM_SET, seed);
    const int32_t r = NextRandom(RANDOM_NEXT, 0);
    // Reading the number used it up. Seeding again makes MoveToward draw the same one, so r
    // predicts which way it goes.
    NextRandom(RANDOM_SET, seed);
    Zere_Character ch;
    ch.MoveTo(4, 4, 1);
    EXPECT_TRUE(ch.MoveToward(false, 4, 4)) << "tile (4, 4) is half-tile (8, 8)";
    // An even number lengthens the horizontal distance: the step goes right; odd: down.
    EXPECT_EQ(ch.x, r % 2 == 0 ? 5 : 4) << seed;
    EXPECT_EQ(ch.y, r % 2 == 0 ? 4 : 5) << seed;
  }
}

TEST_F(CharacterMovesTest, MoveTowardNeedsSomethingToApproach) {
  Zere_Character ch;
  ch.MoveTo(4, 4, 1);
  EXPECT_FALSE(ch.MoveToward(true, -2, 0)) << "a map without events: no character is approached";
  EXPECT_TRUE(ch.MoveToward(false, 10, 2)) << "a tile is";
  EXPECT_EQ(ch.x, 5);
  Zere_Event& e = gMap.events.emplace_back();
  e.id = 6;
  e.MoveTo(12, 4, 1);
  gPlayer.followers.resize(1);
  gPlayer.followers[0].MoveTo(5, 12, 1);
  // The rows share one character, so positions carry over. The failing targets leave it on (5, 4).
  // Event 6 at (12, 4) draws it right to (6, 4). Target -3 is the follower at (5, 12), 8 rows down
  // but 1 column across, so it steps down.
  const struct {
    int32_t target;
    bool result;
    int32_t x, y;
  } cases[] = {{-1, false, 5, 4}, {9, false, 5, 4}, {-8, false, 5, 4}, {-4, false, 5, 4},
               {6, true, 6, 4},   {-3, true, 6, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(ch.MoveToward(true, c.target, 0), c.result) << c.target;
    EXPECT_EQ(ch.x, c.x) << c.target;
    EXPECT_EQ(ch.y, c.y) << c.target;
  }
  ch.MoveTo(5, 4, 1);
  e.shiftX = 8;  // a quarter tile: the next half-tile
  ch.MoveTo(13, 6, 1);
  EXPECT_TRUE(ch.MoveToward(true, 6, 0));
  EXPECT_EQ(ch.y, 5) << "level with x + 1: straight up";
}

TEST_F(CharacterMovesTest, MoveBackwardStepsAwayFromTheFacingAndKeepsIt) {
  // Backward means the opposite of the facing, diagonals included: facing down-left (1) it goes
  // up-right to (11, 9). Facing 5 has no opposite and gives no step.
  const struct {
    int16_t facing;
    int32_t x, y;
  } cases[] = {{2, 10, 9}, {4, 11, 10}, {6, 9, 10}, {8, 10, 11}, {1, 11, 9}, {9, 9, 11}, {5, 10, 10}};
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.MoveTo(10, 10, 1);
    ch.direction = c.facing;
    ch.MoveBackward();
    EXPECT_EQ(ch.x, c.x) << c.facing;
    EXPECT_EQ(ch.y, c.y) << c.facing;
    EXPECT_EQ(ch.direction, c.facing);
    EXPECT_EQ(ch.directionFixed, 0);
  }
}

// One character walking at random on an empty 20 x 15 map: a new random step whenever it stands.
std::vector<std::string> RandomWalk(int8_t moves, int frames) {
  test::SetCharacterGame({.moveDirections = moves});
  NextRandom(RANDOM_SET, 12345);
  Zere_Character ch;
  ch.MoveTo(10, 10, 1);
  std::vector<std::string> lines;
  for (int frame = 0; frame < frames; ++frame) {
    // A number is drawn only while the character stands, so the walk depends on the seed and on
    // the step length. The step comes before Update, so the line already shows the new cell and
    // the first part of the slide.
    if (!ch.IsMoving()) ch.MoveRandom();
    ch.Update();
    std::ostringstream line;
    line << frame << ' ' << ch.x << ' ' << ch.y << ' ' << ch.drawnX << ' ' << ch.drawnY << ' ' << ch.direction
         << ' ' << ch.pattern;
    lines.push_back(line.str());
  }
  return lines;
}

TEST_F(CharacterMovesTest, ARandomWalkFromAFixedSeed) {
  // Seed 12345 gives 207482415, 1790989824, 77048696, 24794531, 109854999, 1644515420, 1256127050,
  // 1963079340: modulo 4 up, down, down, up, up, down, right, down, one step every 8 frames.
  const std::vector<std::pair<int32_t, int32_t>> cells = {{10, 9},  {10, 10}, {10, 11}, {10, 10},
                                                          {10, 9},  {10, 10}, {11, 10}, {11, 11}};
  const std::vector<std::string> walk = RandomWalk(4, 240);
  for (size_t step = 0; step < cells.size(); ++step) {
    // Step n starts on frame 8 x n, and its line holds the cell it is heading for.
    std::istringstream line(walk[step * 8]);
    int32_t frame = 0, x = 0, y = 0;
    line >> frame >> x >> y;
    EXPECT_EQ(x, cells[step].first) << "step " << step;
    EXPECT_EQ(y, cells[step].second) << "step " << step;
  }

  const std::string golden = std::string(ZERE_SOURCE_DIR) + "/tests/map/golden/random_walk.txt";
  std::vector<std::string> expected = RandomWalk(8, 240);
  expected.insert(expected.begin(), walk.begin(), walk.end());
  // Any value of the variable counts, even an empty one. The stream closes at the end of this
  // block, so the file is completely written before it is read back and compared below.
  if (std::getenv("ZERE_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    for (const std::string& line : expected) out << line << '\n';
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << golden;
  std::vector<std::string> kept;
  for (std::string line; std::getline(in, line);) kept.push_back(line);
  EXPECT_EQ(kept, expected) << "four-way and eight-way walks of 240 frames (ZERE_UPDATE_GOLDEN=1 rewrites)";
}

}  // namespace
