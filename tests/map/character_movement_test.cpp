// Character movement: step tests against tiles, map events, the player and followers; placement; the slide
// of straight and diagonal steps; diagonals along walls; the walking animation and the vibration.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "map/map_frame_context.h"
#include "map/tile_flags.h"
#include "map/zere_player.h"
#include "small_map.h"
#include "state/startup_globals.h"
#include "support/runtime_error_capture.h"

namespace {

// Runs characters across a 20 x 15 tile map and checks where they may go and how they are drawn.
// Positions count half-tiles (40 x 30 here), and the drawn position counts 64 units per half-tile.
// Tests fill the shared gMap and gPlayer, ask CanPass or call a move, then read the cell, the
// facing or the path drawn by Update. A step changes the cell at once, and Update lets the drawn
// position catch up. Directions follow the number pad: 2 down, 4 left, 6 right, 8 up, diagonals
// between.
class CharacterMovementTest : public test::MapTest {};

// A map event standing on half-tile (x, y).
Zere_Event& AddEvent(int32_t id, int32_t x, int32_t y, const std::string& graphic = "npc.png") {
  // The returned reference points into gMap.events. Adding another event may move the stored ones
  // and leave it dangling, so a caller finishes with it first or reserves room beforehand.
  Zere_Event& e = gMap.events.emplace_back();
  e.id = id;
  e.MoveTo(x, y, 1);
  e.SetGraphic(graphic);
  return e;
}

TEST_F(CharacterMovementTest, StepTestsAgainstEventsThePlayerAndFollowers) {
  struct Case {
    const char* name;
    bool moverIsPlayer, moverVisible;
    int32_t otherX, otherY;
    std::string otherGraphic;
    int32_t otherTile;
    uint8_t otherPassThrough, otherReachesUp;
    bool passes;
  };
  // The mover steps right from (4, 4) and would cover columns 5 and 6 of row 4. An event covers
  // two columns of one half-row: at x = 6 it overlaps, at x = 7 it does not. With collisionUp it
  // also covers the half-row above, so one on row 5 reaches row 4. A tile of -1 means no tile
  // graphic.
  const Case cases[] = {
      {"a visible event two columns on", false, true, 6, 4, "npc.png", -1, 0, 0, false},
      {"an event three columns on", false, true, 7, 4, "npc.png", -1, 0, 0, true},
      {"an event a row below", false, true, 6, 5, "npc.png", -1, 0, 0, true},
      {"an event a row below whose box reaches up", false, true, 6, 5, "npc.png", -1, 0, 1, false},
      {"an invisible event stops events", false, true, 6, 4, "", -1, 0, 0, false},
      {"an invisible event lets the player through", true, true, 6, 4, "", -1, 0, 0, true},
      {"a tile event stops the player", true, true, 6, 4, "", 5, 0, 0, false},
      {"a pass-through event", false, true, 6, 4, "npc.png", -1, 1, 0, true},
  };
  for (const Case& c : cases) {
    gMap.events.clear();
    gPlayer.MoveTo(30, 20, 1);  // out of the way
    Zere_Event& other = AddEvent(2, c.otherX, c.otherY, c.otherGraphic);
    other.tile = c.otherTile;
    other.passThrough = c.otherPassThrough;
    other.collisionUp = c.otherReachesUp;
    if (c.moverIsPlayer) {
      gPlayer.MoveTo(4, 4, 1);
      EXPECT_EQ(gPlayer.CanPass(4, 4, 6), c.passes) << c.name;
    } else {
      Zere_Event& mover = AddEvent(1, 4, 4);
      EXPECT_EQ(mover.CanPass(4, 4, 6), c.passes) << c.name;
    }
  }
}

TEST_F(CharacterMovementTest, ThePlayerStopsVisibleMoversAndNeverItsFollowers) {
  gPlayer.MoveTo(6, 4, 1);
  gMap.events.reserve(2);
  Zere_Event& visible = AddEvent(1, 4, 4);
  Zere_Event& invisible = AddEvent(3, 4, 8, "");
  // This puts the player on (6, 8), in the way of the invisible event on row 8 and clear of the
  // visible one on row 4.
  gPlayer.y = 8;
  EXPECT_TRUE(visible.CanPass(4, 4, 6)) << "the player has moved away";
  EXPECT_TRUE(invisible.CanPass(4, 8, 6)) << "an invisible event passes through the player";
  gPlayer.y = 4;
  EXPECT_FALSE(visible.CanPass(4, 4, 6)) << "a visible event cannot step into the player";
  gPlayer.followers.resize(1);
  gPlayer.followers[0].isFollower = 1;
  gPlayer.followers[0].passThrough = 0;  // followers are made pass-through; a route may turn it off
  gPlayer.followers[0].MoveTo(6, 4, 1);
  // Stepping right, the player would cover column 6, where the follower stands. Stepping left, the
  // follower would cover column 5, which the player holds. With the events cleared, nothing else
  // can stop either step.
  gPlayer.MoveTo(4, 4, 1);
  gMap.events.clear();
  EXPECT_TRUE(gPlayer.CanPass(4, 4, 6)) << "followers are never tested";
  gPlayer.followers[0].SetGraphic("f.png");
  EXPECT_FALSE(gPlayer.followers[0].CanPass(6, 4, 4)) << "a follower with a graphic is stopped by the player";
}

TEST_F(CharacterMovementTest, CellsAreFreeOfEventsUnlessAVisibleSolidOneCoversThem) {
  Zere_Event& e = AddEvent(3, 4, 4);
  // The question is about a single half-tile, not a two-column body: x = 3 is free although a body
  // there would reach column 4.
  const struct {
    int32_t x, y;
    bool free, freeWithBoxUp;
  } cases[] = {{4, 4, false, false}, {5, 4, false, false}, {3, 4, true, true},
               {6, 4, true, true},   {4, 5, true, true},   {4, 3, true, false}};  // the box reaches the half-row above
  for (const auto& c : cases) {
    e.collisionUp = 0;
    EXPECT_EQ(IsCellFreeOfEvents(c.x, c.y), c.free) << c.x << "," << c.y;
    e.collisionUp = 1;
    EXPECT_EQ(IsCellFreeOfEvents(c.x, c.y), c.freeWithBoxUp) << c.x << "," << c.y << " box reaching up";
  }
  e.passThrough = 1;
  EXPECT_TRUE(IsCellFreeOfEvents(4, 4)) << "pass-through";
  e.passThrough = 0;
  e.SetGraphic("");
  EXPECT_TRUE(IsCellFreeOfEvents(4, 4)) << "invisible";
}

TEST_F(CharacterMovementTest, StepTestsAtTheMapEdgesAndOnLoopingMaps) {
  Zere_Character c;
  // The body also needs the column to its right, so 38 is the last x that fits. Rows work the same
  // way: 29 = 2 x 15 - 1 is refused.
  EXPECT_FALSE(c.CanPass(38, 4, 6)) << "39 >= 2 x 20 - 1";
  EXPECT_TRUE(c.CanPass(37, 4, 6)) << "the body then covers the last two columns";
  EXPECT_FALSE(c.CanPass(0, 4, 4));
  EXPECT_FALSE(c.CanPass(4, 28, 2));
  gMap.loopsX = 1;
  EXPECT_TRUE(c.CanPass(38, 4, 6)) << "the body wraps onto column 0";
  test::SetBaseFlags(2, TILE_BLOCK_ALL);
  // Tile (0, 2) covers half-tiles 0..1 by 4..5. A step from x = 39 leads to 40, which wraps to 0.
  // A character on row 3 meets the tile because the tile test reaches the half-row below its own.
  test::SetTile(0, 0, 2, test::BaseTile(2));
  EXPECT_FALSE(c.CanPass(39, 3, 6)) << "the tiles at the wrapped target decide";
  AddEvent(7, 0, 8);
  Zere_Event mover;
  mover.id = 1;
  mover.SetGraphic("m.png");
  EXPECT_FALSE(mover.CanPass(38, 8, 6)) << "an event across the seam";
  EXPECT_TRUE(mover.CanPass(38, 10, 6));
  c.passThrough = 1;
  gMap.loopsX = 0;
  EXPECT_FALSE(c.CanPass(38, 4, 6)) << "pass-through does not leave the map";
  EXPECT_TRUE(c.CanPass(38, 3, 4)) << "but ignores the tiles";
}

// On a looping map a position grows with each step, and a saved one (or a saved step size) may be any int:
// a step or a pixel shift past the end of the int range stops there.
TEST_F(CharacterMovementTest, StepsAndShiftsPastTheEndsOfTheIntRangeStopThere) {
  gMap.loopsX = gMap.loopsY = 1;
  const struct {
    const char* what;
    int32_t x, y, stepSize;
    void (*move)(Zere_Character&);
    int32_t toX, toY;
  } cases[] = {
      {"right from the largest x", INT32_MAX, 4, 1, [](Zere_Character& c) { c.MoveRight(true); }, INT32_MAX,
       4},
      {"left from the smallest x", INT32_MIN, 4, 1, [](Zere_Character& c) { c.MoveLeft(true); }, INT32_MIN,
       4},
      {"up from the smallest y", 4, INT32_MIN, 2, [](Zere_Character& c) { c.MoveUp(true); }, 4, INT32_MIN},
      {"down-right from the largest corner", INT32_MAX, INT32_MAX, 1,
       [](Zere_Character& c) { c.MoveDownRight(true); }, INT32_MAX, INT32_MAX},
      {"up-left from the smallest corner", INT32_MIN, INT32_MIN, 2,
       [](Zere_Character& c) { c.MoveUpLeft(true); }, INT32_MIN, INT32_MIN},
      // A step of -(-2^31) = 2^31 half-tiles to the left: 4 + 2^31 lies past the largest int.
      {"left by the smallest step size", 4, 4, INT32_MIN, [](Zere_Character& c) { c.MoveLeft(true); },
       INT32_MAX, 4},
      {"a pixel shift across half a tile", INT32_MAX, 4, 1, [](Zere_Character& c) { c.ShiftPixels(16, 0); },
       INT32_MAX, 4},
      {"a pixel shift back across half a tile", 4, INT32_MIN, 1,
       [](Zere_Character& c) { c.ShiftPixels(0, -16); }, 4, INT32_MIN},
  };
  for (const auto& c : cases) {
    Zere_Character ch;
    // The position is written directly because MoveTo can clamp it. A shift of 16 pixels is one
    // half-tile, so the last two cases change cells as a step does.
    ch.x = c.x, ch.y = c.y, ch.stepSize = c.stepSize;
    c.move(ch);
    EXPECT_EQ(ch.x, c.toX) << c.what;
    EXPECT_EQ(ch.y, c.toY) << c.what;
  }
}

TEST_F(CharacterMovementTest, ABoxReachingUpIsStoppedByTheHalfRowAboveAlone) {
  // Upper quarters of tile (3, 2): half-tile points (6, 4) and (7, 4).
  test::SetBaseFlags(3, TILE_QUARTER_BLOCK | TILE_BLOCK_UP | TILE_BLOCK_RIGHT);
  test::SetTile(0, 3, 2, test::BaseTile(3));
  Zere_Character c;
  // The step brings the body over column 6, where row 4 is blocked and row 5 is open. Row 4 does
  // not matter until collisionUp is set.
  EXPECT_TRUE(c.CanPass(4, 4, 6));
  c.collisionUp = 1;
  EXPECT_FALSE(c.CanPass(4, 4, 6)) << "the run from the half-row above meets the quarter";
}

TEST_F(CharacterMovementTest, MoveToClampsOnlyTheFarEdgesAndReportsThem) {
  test::RuntimeErrorCapture errors;
  // Unit 0 counts whole tiles and doubles them, unit 1 counts half-tiles. Tile 25 becomes 50 and
  // is cut to 38 = 2 x 20 - 2, the last x where the body fits. Negative positions stay as given:
  // tile -3 becomes -6 without a report.
  const struct {
    int32_t x, y, unit, toX, toY;
    bool reported;
  } cases[] = {
      {25, 3, 0, 38, 6, true}, {45, 3, 1, 38, 3, true}, {5, 3, 0, 10, 6, false},
      {-3, 2, 1, -3, 2, false}, {-3, 0, 0, -6, 0, false}, {3, 99, 0, 6, 28, true},
  };
  for (const auto& c : cases) {
    errors.Clear();
    Zere_Character ch;
    ch.shiftX = 5;
    ch.savedDirection = 4;
    ch.MoveTo(c.x, c.y, c.unit);
    EXPECT_EQ(ch.x, c.toX) << c.x << "," << c.y;
    EXPECT_EQ(ch.y, c.toY) << c.x << "," << c.y;
    EXPECT_EQ(ch.drawnX, c.toX * 64);
    EXPECT_EQ(ch.shiftX, 0);
    EXPECT_EQ(ch.savedDirection, 0);
    EXPECT_FALSE(ch.IsMoving());
    EXPECT_EQ(errors.Reports().size(), c.reported ? 1u : 0u) << c.x << "," << c.y;
  }
  // Each case clears the errors first, so the report left here is the one for row 99. It names the
  // last tile, [19,14].
  ASSERT_FALSE(errors.Reports().empty());
  EXPECT_NE(errors.Reports()[0].line2.find("[19,14]"), std::string::npos) << errors.Lines()[0];
}

std::vector<std::pair<int32_t, int32_t>> Trajectory(Zere_Character& c, int frames) {
  std::vector<std::pair<int32_t, int32_t>> path;
  for (int i = 0; i < frames; ++i) {
    c.Update();
    path.emplace_back(c.drawnX, c.drawnY);
  }
  return path;
}

TEST_F(CharacterMovementTest, StraightAndDiagonalStepsSlideAtTheirSpeed) {
  Zere_Character c;
  c.MoveTo(4, 4, 1);
  c.MoveRight(false);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.direction, 6);
  EXPECT_EQ(c.lastStepDirection, 6);
  // A tick moves the drawn x by 8 units, so a half-tile of 64 takes eight frames. The ninth shows
  // that it does not run on.
  const auto straight = Trajectory(c, 9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(straight[size_t(i)].first, 256 + 8 * (i + 1)) << "frame " << i;
  EXPECT_EQ(straight[8].first, 320) << "it stays on its cell";
  EXPECT_FALSE(c.IsMoving());

  gFrameStep = 2;
  c.MoveLeft(false);
  EXPECT_EQ(Trajectory(c, 4).back().first, 256) << "two ticks a frame: four frames";
  gFrameStep = 1;

  // Down-right with the horizontal share at 50%: both axes move until the vertical one arrives; in that
  // frame and after it the horizontal one moves at full speed.
  gMapFrame.slidePercentX = 50;
  c.MoveDownRight(false);
  // From (256, 256) x gains 4 and y gains 8 a frame, which gives (284, 312) after seven. In the
  // eighth y arrives and x already gains 8. From 316 the last frame adds the 4 units left, not 8.
  const auto diagonal = Trajectory(c, 12);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {260, 264}, {264, 272}, {268, 280}, {272, 288}, {276, 296}, {280, 304},
      {284, 312}, {292, 320}, {300, 320}, {308, 320}, {316, 320}, {320, 320}};
  EXPECT_EQ(diagonal, expected);
}

TEST_F(CharacterMovementTest, BlockedDiagonalsSlideAlongWallsOnlyWhenAsked) {
  test::SetBaseFlags(2, TILE_BLOCK_ALL);
  test::SetTile(0, 3, 2, test::BaseTile(2));  // half-tiles (6..7, 4..5)
  struct Case {
    const char* name;
    uint8_t slide, request;
    int32_t x, y, direction;
  } cases[] = {
      {"no sliding: nothing happens", 0, 0, 4, 4, 2},
      {"sliding along the wall: the vertical step", 1, 0, 4, 5, 2},
      {"a slide request works the same", 0, 1, 4, 5, 2},
  };
  for (const Case& k : cases) {
    Zere_Character c;
    c.MoveTo(4, 4, 1);
    c.slideAlongWalls = k.slide;
    c.slideRequest = k.request;
    // A step right would cover column 6 of the blocked tile, while a step down stays over columns
    // 4 and 5. Sliding therefore keeps the vertical half of the diagonal.
    c.MoveDownRight(false);
    EXPECT_EQ(c.x, k.x) << k.name;
    EXPECT_EQ(c.y, k.y) << k.name;
    EXPECT_EQ(c.direction, k.direction) << k.name;
  }
  Zere_Character c;
  c.MoveTo(4, 5, 1);
  c.direction = 4;
  c.MoveDownRight(true);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 6);
  EXPECT_EQ(c.direction, 6) << "a four-direction sheet facing left turns right";
  EXPECT_EQ(c.lastStepDirection, 3);
  c.MoveTo(4, 3, 1);
  c.slideAlongWalls = 1;
  c.lastStepDirection = 2;
  c.MoveUpRight(false);
  EXPECT_EQ(c.x, 4) << "the last step was not up, and up passes";
  EXPECT_EQ(c.y, 2);
}

std::vector<int16_t> PatternChanges(Zere_Character& c, int frames) {
  std::vector<int16_t> patterns;
  for (int i = 0; i < frames; ++i) {
    const int16_t before = c.pattern;
    const int16_t phase = c.animationPhase;
    c.Update();
    // A change of phase counts even if the pattern stays the same, so the list follows the steps
    // of the cycle and not just the visible changes.
    if (c.pattern != before || c.animationPhase != phase) patterns.push_back(c.pattern);
  }
  return patterns;
}

TEST_F(CharacterMovementTest, WalkingAnimationSequencesByPatternCount) {
  // The run lengths fix the pace: 7 changes in 77 frames are one per 11, 8 in 48 are one per 6,
  // and 5 in 55 are again one per 11.
  const struct {
    const char* name;
    int8_t patterns, cyclic;
    int frames;
    std::vector<int16_t> sequence;
  } cases[] = {
      {"three patterns swing", 3, 0, 77, {2, 1, 0, 1, 2, 1, 0}},
      {"five patterns swing, thresholds halved", 5, 0, 48, {3, 4, 3, 2, 1, 0, 1, 2}},
      {"cyclic", 3, 1, 55, {2, 0, 1, 2, 0}},
  };
  for (const auto& k : cases) {
    // The thresholds are patched for five patterns and then stay so for the run. Without this
    // reset the cyclic case would inherit the halved values from the case before it.
    gCharacterRunState = CharacterRunState();
    test::SetCharacterGame({.patterns = k.patterns, .cyclic = k.cyclic});
    Zere_Character c;
    c.walkingInPlace = 1;
    EXPECT_EQ(PatternChanges(c, k.frames), k.sequence) << k.name;
  }
}

TEST_F(CharacterMovementTest, AStoppedCharacterReturnsToItsIdlePattern) {
  Zere_Character c;
  c.walkingInPlace = 1;
  PatternChanges(c, 11);
  ASSERT_EQ(c.pattern, 2);
  // The walk stops on pattern 2. One change within the next 11 frames brings back pattern 1, the
  // idle one, and the phase returns to 0.
  c.walkingInPlace = 0;
  EXPECT_EQ(PatternChanges(c, 11), std::vector<int16_t>{1}) << "idle once frames since step exceed f";
  EXPECT_EQ(c.animationPhase, 0);
}

TEST_F(CharacterMovementTest, FivePatternThresholdsArePatchedOncePerRun) {
  test::SetCharacterGame({.patterns = 5});
  Zere_Character c;
  c.Update();
  const std::array<int32_t, 7> patched{0, 3, 5, 8, 12, 40, 63};
  EXPECT_EQ(gCharacterRunState.animationThresholds, patched);
  c.Update();
  EXPECT_EQ(gCharacterRunState.animationThresholds, patched) << "not patched twice";
  test::SetCharacterGame({.patterns = 3});
  c.Update();
  EXPECT_EQ(gCharacterRunState.animationThresholds, patched) << "a second game of the run keeps it";
  // The table has seven levels, 0 to 6. Level 40 reads the last entry, 63, and level -3 the first,
  // 0.
  c.animationSpeed = 40;
  EXPECT_EQ(AnimationThreshold(c.animationSpeed), 63) << "levels are clamped where they index";
  EXPECT_EQ(AnimationThreshold(-3), 0);
}

TEST_F(CharacterMovementTest, VibrationRunsItsHalfPeriodsAndAnEndlessCountAlternates) {
  Zere_Character c;
  // Slots 0 and 1 hold the peak offsets, slot 2 the swings left, and slots 5 and 6 the current
  // offsets. A swing from 0 to the peak and back takes 4 frames here, so three swings and the
  // first 0 fill the 13 frames.
  c.vibration = {4, 2, 3, 2, 4, 0, 0};
  std::vector<int32_t> xs, ys;
  for (int i = 0; i < 13; ++i) {
    c.Update();
    xs.push_back(c.vibration[5]);
    ys.push_back(c.vibration[6]);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 2, 4, 2, 0, -2, -4, -2, 0, 2, 4, 2, 0}));
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 1, 2, 1, 0, -1, -2, -1, 0, 1, 2, 1, 0}));
  EXPECT_EQ(c.vibration[2], 0);

  c.vibration = {4, 0, 100000, 2, 4, 0, 0};
  // At 4 frames a swing this is time for about 100 swings, yet the count must not drop below
  // 100000.
  for (int i = 0; i < 400; ++i) c.Update();
  EXPECT_GE(c.vibration[2], 100000) << "never ends";
  c.vibration = {4, 0, 2, 0, 0, 0, 0};  // a half period of 0 counts as 1
  c.Update();
  EXPECT_EQ(c.vibration[4], 2);
}

}  // namespace
