// The route executor: per-frame progress, blocked steps with and without skip, repeat, nested forced
// routes, waits, argument conversion and the checks of a route's arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "map/map_frame_context.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "small_map.h"
#include "state/data_version.h"
#include "state/random.h"
#include "state/startup_globals.h"
#include "support/runtime_error_capture.h"
#include "variables/zere_variables.h"

namespace {

// Runs move routes on characters, events and the player, and checks where each frame stops in the
// step list. StartForcedMoveRoute saves the route in force, installs the new one and runs it at
// once, so many checks come before the first Update; later Updates carry it on and finally restore
// the saved route. Settings run on within a frame, while turns and movement steps end it. Tests
// that need a single pass set the route field and call RunForcedMoveRoute directly. Variables, the
// frame step, the no-wait setting and the random state are globals shared by these runs.
class MoveRouteTest : public test::MapTest {
 protected:
  // The tests write variables through routes and read them back, so the storage must exist and
  // start at 0; the repeat test counts its passes from that 0.
  MoveRouteTest() { gVariables.variableSets.assign(10, std::vector<int32_t>(10, 0)); }
};

constexpr uint8_t kRepeat = 0x01, kSkip = 0x02;
// As an argument these numbers stand for the variable's content: with 7 stored in kVariable1, code
// 58 sets a height of 7. Codes 28 and 55 take the number as the variable to write.
constexpr int32_t kVariable0 = 2000000, kVariable1 = 2000001;

MoveRoute Route(std::vector<MoveCommand> steps, uint8_t flags = 0) {
  MoveRoute r;
  // Repeat and skip are bits of this one option byte, so a route without flags does neither.
  r.options[5] = flags;
  r.steps = std::move(steps);
  return r;
}

// The reference points into gMap.events, so clearing the list or growing its storage ends its use.
// The tests here add one event at a time and fetch a new reference after each clear.
Zere_Event& AddEvent(int32_t id, int32_t x, int32_t y) {
  Zere_Event& e = gMap.events.emplace_back();
  e.id = id;
  e.MoveTo(x, y, 1);
  e.SetGraphic("npc.png");
  return e;
}

TEST_F(MoveRouteTest, ForcedRouteAdvancesPerFrameAndGivesBackTheRouteInForce) {
  Zere_Character c;
  c.MoveTo(4, 4, 1);
  c.route = Route({{3, {}, ""}, {3, {}, ""}});  // the route in force, at its second step
  c.routeIndex = 1;
  // face left (turn: ends the frame), speed 5 (instant), step right, then a wait of 0
  c.StartForcedMoveRoute(Route({{9, {}, ""}, {29, {5}, ""}, {2, {}, ""}, {47, {0}, ""}}));
  // Checked before any Update: the install has already made the turn, and the speed setting behind
  // it waits for the next frame.
  EXPECT_EQ(c.routeIndex, 1) << "a turn ends the frame";
  EXPECT_EQ(c.direction, 4);
  EXPECT_EQ(c.forcedRoute, 1);
  EXPECT_EQ(c.savedRoute.steps.size(), 2u);
  EXPECT_EQ(c.savedRouteIndex, 1);
  struct Frame {
    int16_t index;
    int32_t x;
    uint8_t forced;
  };
  std::vector<Frame> frames;
  // The cap stops a route that never finishes from hanging the test.
  for (int i = 0; i < 20 && c.forcedRoute; ++i) {
    c.Update();
    frames.push_back({c.routeIndex, c.x, c.forcedRoute});
  }
  // Guards frames[0] and asks for at least two frames, as the step has to slide home before the
  // route can end.
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0].index, 3) << "the setting and the step run in one frame; the step ends it";
  EXPECT_EQ(frames[0].x, 5);
  EXPECT_EQ(c.speed, 5);
  EXPECT_EQ(frames.back().forced, 0) << "the route ends once the step has arrived";
  EXPECT_EQ(c.routeIndex, 1) << "the route in force comes back at its index";
  EXPECT_EQ(c.route.steps.size(), 2u);
  EXPECT_TRUE(c.savedRoute.steps.empty());
  EXPECT_EQ(c.framesSinceStep, 0);
}

TEST_F(MoveRouteTest, BlockedStepRetriesWithoutSkipAndPassesWithSkip) {
  for (const bool skip : {false, true}) {
    gMap.events.clear();
    // The wall at x 6 blocks the step from 4 to 5, so a character takes up more than the half-tile
    // it stands on.
    Zere_Event& wall = AddEvent(1, 6, 4);
    Zere_Character c;
    c.MoveTo(4, 4, 1);
    c.StartForcedMoveRoute(Route({{2, {}, ""}}, skip ? kSkip : 0));
    if (skip) {
      EXPECT_EQ(c.routeIndex, 1) << "skip: the blocked step is passed over";
      c.Update();
      EXPECT_EQ(c.forcedRoute, 0) << "skip: the route ends the next frame";
      continue;
    }
    for (int i = 0; i < 5; ++i) c.Update();
    EXPECT_EQ(c.routeIndex, 0) << "retried every frame";
    EXPECT_EQ(c.x, 4);
    EXPECT_EQ(c.direction, 6) << "the step turns even when blocked";
    wall.MoveTo(10, 10, 1);
    c.Update();
    EXPECT_EQ(c.x, 5) << "the step is made once the way is free";
    EXPECT_EQ(c.routeIndex, 1);
  }
}

TEST_F(MoveRouteTest, RepeatingRouteOfInstantStepsRestartsOncePerFrame) {
  Zere_Character c;
  // Code 55 adds 1 to variable 0 and code 32 turns the stepping animation on. Neither ends a
  // frame, so a repeat that restarted within the same call would loop without end; the restart is
  // left for the next call.
  c.route = Route({{55, {kVariable0, 1}, ""}, {32, {}, ""}}, kRepeat);
  for (int frame = 1; frame <= 4; ++frame) {
    c.RunForcedMoveRoute();
    EXPECT_EQ(gVariables.GetValue(kVariable0), frame) << "one pass a frame";
    EXPECT_EQ(c.routeIndex, 0) << "restarted at the end of the pass";
  }
  EXPECT_EQ(c.steppingAnimation, 1);
  EXPECT_EQ(gMap.eventRefreshRequest, 1) << "a variable change asks for the pages to be chosen again";
}

TEST_F(MoveRouteTest, NestedForcedRoutesGiveBackThePageRouteFirstSaved) {
  Zere_Event& e = AddEvent(3, 4, 4);
  e.route = Route({{8, {}, ""}, {8, {}, ""}, {8, {}, ""}, {8, {}, ""}}, kRepeat);
  e.routeIndex = 3;
  e.StartForcedMoveRoute(Route({{47, {30}, ""}}));
  EXPECT_EQ(e.wait, 30);
  // Two things are at stake. The pending wait of 30 must not delay the new route, whose turn is
  // done when the call returns. And the save must be skipped while a forced route is running, or
  // the one-step wait route would replace the event's own four steps and index 3.
  e.StartForcedMoveRoute(Route({{10, {}, ""}}));
  EXPECT_EQ(e.savedRouteIndex, 3) << "the second forced route keeps the page route as saved";
  EXPECT_EQ(e.savedRoute.steps.size(), 4u);
  EXPECT_EQ(e.direction, 6);
  e.Update();
  EXPECT_EQ(e.forcedRoute, 0);
  EXPECT_EQ(e.routeIndex, 3);
  EXPECT_EQ(e.route.steps.size(), 4u);
  EXPECT_EQ(e.route.options[5], kRepeat);
}

TEST_F(MoveRouteTest, WaitCountsTicksOfTheFrameStep) {
  gFrameStep = 2;
  Zere_Character c;
  c.MoveTo(4, 4, 1);
  c.StartForcedMoveRoute(Route({{47, {10}, ""}, {2, {}, ""}}));
  int frames = 0;
  // The wait takes effect at the install, so updates 1 to 5 take it from 10 to 0 and the sixth
  // makes the step. The loop counts that sixth frame too, hence the frames - 1 below.
  while (c.x == 4 && frames < 20) {
    c.Update();
    ++frames;
  }
  EXPECT_EQ(frames - 1, 5) << "10 ticks at two ticks a frame wait five frames";
  // The frame step is a global and outlives the test.
  gFrameStep = 1;
}

TEST_F(MoveRouteTest, ArgumentsAreMadeAbsoluteForTheExecutingCharacter) {
  gVariables.SetValue(kVariable1, 7);
  Zere_Event& e = AddEvent(4, 4, 4);
  // 1,100,003 names the running event's self variable 3; for the player it reads 0.
  gVariables.SetValue(1000043, 42);
  // For event 4, 1,100,003 becomes 1,000,000 + 4 * 10 + 3 = 1,000,043, the variable set to 42
  // above. Code 28 stores the second argument's value in the variable named by the first.
  e.route = Route({{28, {kVariable0, 1100003}, ""}});
  e.RunForcedMoveRoute();
  EXPECT_EQ(gVariables.GetValue(kVariable0), 42) << "event 4's self variable 3";
  // Variable 0 still holds 42 from the event's run, so reading 0 afterwards proves that the
  // player's route did write.
  gPlayer.route = Route({{28, {kVariable0, 1100003}, ""}});
  gPlayer.RunForcedMoveRoute();
  EXPECT_EQ(gVariables.GetValue(kVariable0), 0) << "the player has no self variables";

  test::RuntimeErrorCapture capture;
  e.route = Route({{58, {1600005}, ""}});
  // Assigning a route does not touch the index, which the earlier run has moved on.
  e.routeIndex = 0;
  e.RunCustomRoute();
  EXPECT_EQ(e.height, 0) << "a common self variable reads 0";
  EXPECT_EQ(capture.Reports().size(), 1u) << "a page route reports it each time it is met";

  const struct {
    uint8_t code;
    int32_t arg;
    int32_t (*read)(const Zere_Character&);
    int32_t expected;
  } cases[] = {
      {58, kVariable1, [](const Zere_Character& c) { return c.height; }, 7},
      {30, 4, [](const Zere_Character& c) { return int32_t(c.frequency); }, 4},
      {45, 300, [](const Zere_Character& c) { return int32_t(c.opacity); }, 255},
      {45, -5, [](const Zere_Character& c) { return int32_t(c.opacity); }, 0},
      {45, kVariable1, [](const Zere_Character& c) { return int32_t(c.opacity); }, 7},
      {21, kVariable1, [](const Zere_Character& c) { return c.x; }, 4 + 7},
  };
  // Code 45 limits its value to 0..255, so 300 becomes 255 and -5 becomes 0. Code 21 adds to the
  // position, 4 + 7 = 11, where the others replace a field.
  for (const auto& k : cases) {
    Zere_Character c;
    c.MoveTo(4, 4, 1);
    c.route = Route({{k.code, {k.arg, 0}, ""}});
    c.RunForcedMoveRoute();
    EXPECT_EQ(k.read(c), k.expected) << "code " << int(k.code) << " argument " << k.arg;
  }
}

TEST_F(MoveRouteTest, IdlePatternCodesSetThePatternFromDataVersion306) {
  const struct {
    uint8_t code;
    int32_t version;
    int16_t idle, pattern;
  } cases[] = {{50, 306, 0, 0}, {51, 306, 1, 1}, {52, 306, 2, 2}, {56, 306, 3, 3},
               {57, 306, 4, 4}, {57, 305, 4, 9}, {50, 305, 0, 9}};
  for (const auto& k : cases) {
    gDataVersion = k.version;
    Zere_Character c;
    // 9 lies outside the 0..4 these codes set, so it survives only when the pattern was left
    // alone, as in version 305.
    c.pattern = 9;
    c.route = Route({{k.code, {}, ""}});
    c.RunForcedMoveRoute();
    EXPECT_EQ(c.idlePattern, k.idle) << "code " << int(k.code);
    EXPECT_EQ(c.pattern, k.pattern) << "code " << int(k.code) << " version " << k.version;
  }
}

TEST_F(MoveRouteTest, ValidationReportsSelfAndCommonSelfVariablesAndInstallsNothing) {
  test::RuntimeErrorCapture capture;
  gPlayer.route = Route({{21, {1100001, 1600001}, ""}, {29, {3}, ""}});
  // Only checks the arguments: the player may use neither number, which makes two reports, and the
  // index stays at 0 because no step is run. The same route on an event leaves just the common
  // self variable to report.
  gPlayer.ValidateMoveRoute();
  EXPECT_EQ(capture.Reports().size(), 2u);
  EXPECT_EQ(gPlayer.routeIndex, 0);
  capture.Clear();
  Zere_Event& e = AddEvent(2, 4, 4);
  e.route = gPlayer.route;
  e.ValidateMoveRoute();
  EXPECT_EQ(capture.Reports().size(), 1u) << "an event may use its self variables";
}

// The route no-wait setting: the install runs the route a second time at once, and forced routes run while
// their character still slides.
TEST_F(MoveRouteTest, NoWaitSettingRunsForcedRoutesWhileTheCharacterSlides) {
  for (const int32_t noWait : {0, 1}) {
    gMapFrame.routeNoWait = noWait;
    Zere_Character c;
    c.MoveTo(4, 4, 1);
    c.StartForcedMoveRoute(Route({{2, {}, ""}, {2, {}, ""}, {2, {}, ""}}));
    // Without the setting the install makes one step, 4 to 5. With it the second run steps again
    // during the slide, giving x 6 and index 2, and the explicit run below makes the third step to
    // 7.
    EXPECT_EQ(c.routeIndex, noWait ? 2 : 1) << "no-wait " << noWait;
    EXPECT_EQ(c.x, noWait ? 6 : 5) << "no-wait " << noWait;
    // The last check means something only during the slide; a standing character would step under
    // both settings.
    ASSERT_TRUE(c.IsMoving());
    c.RunForcedMoveRoute();
    EXPECT_EQ(c.x, noWait ? 7 : 5) << "while sliding, no-wait " << noWait;
  }
  gMapFrame.routeNoWait = 0;
}

TEST_F(MoveRouteTest, RandomTurnAndRandomFacingCodesDrawFromTheGame) {
  const int32_t seed = 12345;
  NextRandom(RANDOM_SET, seed);
  // Draws the number the route will get, so the expected facings can be worked out from r. Setting
  // the same seed again before each run makes the route draw it once more.
  const int32_t r = NextRandom(RANDOM_NEXT, 0);
  // Code 24 from facing 2 on a four-direction sheet: even clockwise (4), odd counter-clockwise (6).
  // Code 25 with four movement directions: r mod 4 gives 8, 6, 4, 2.
  const struct {
    uint8_t code;
    int16_t facing;
  } cases[] = {{24, int16_t(r % 2 == 0 ? 4 : 6)},
               {25, int16_t(std::vector<int16_t>{8, 6, 4, 2}[size_t(r % 4)])}};
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.direction = 2;
    ch.route = Route({{c.code, {}, ""}, {29, {5}, ""}});
    NextRandom(RANDOM_SET, seed);
    ch.RunForcedMoveRoute();
    EXPECT_EQ(ch.direction, c.facing) << "code " << int(c.code);
    EXPECT_EQ(ch.routeIndex, 1) << "a turn ends the frame";
    // 3 is the speed the character began with, so the speed step after the turn was not reached.
    EXPECT_EQ(ch.speed, 3);
    EXPECT_EQ(NextRandom(RANDOM_READ, 0), r) << "one number drawn";
  }
}

TEST_F(MoveRouteTest, GraphicAndSoundCodesRunOnInTheSameFrame) {
  gSystemDatabase.types.assign(10, DatabaseType());
  gSystemDatabase.types[8] = test::MakeDatabaseType({2000}, 3);
  gSystemDatabase.WriteString(8, 2, 0, "walker.png");
  gVariables.SetValue(kVariable0, 2);
  Zere_Character c;
  // Argument 0 of code 44 reads variable 0, which is 2, and so picks entry 2. Graphic, sound and
  // speed 5 all pass in one run; the turn at index 3 stops it, and speed 6 is not reached.
  c.route = Route({{44, {kVariable0}, ""}, {46, {0}, ""}, {29, {5}, ""}, {9, {}, ""}, {29, {6}, ""}});
  c.RunForcedMoveRoute();
  EXPECT_EQ(c.graphic, "walker.png") << "item 0 of entry (value of argument 0) of type 8";
  EXPECT_EQ(c.speed, 5) << "past the sound to the next step";
  EXPECT_EQ(c.direction, 4);
  EXPECT_EQ(c.routeIndex, 4) << "the turn ended the frame";
}

// Codes 53 and 54 are movement steps: the index advances and the frame ends, also when there is nothing to
// step toward.
TEST_F(MoveRouteTest, StepsTowardACharacterOrATileEndTheFrame) {
  gPlayer.MoveTo(10, 4, 1);
  const struct {
    uint8_t code;
    std::vector<int32_t> args;
    int32_t x;  // from 4
  } cases[] = {{53, {-2}, 5}, {53, {99}, 4}, {53, {-1}, 4}, {54, {0, 2}, 3}, {54, {2, 2}, 4}};
  // Code 54 takes whole tiles, two half-tiles each: tile (0, 2) is half-tile (0, 4), to the left,
  // and tile (2, 2) is the event's own place (4, 4), so nothing moves. Code 53 with -2 heads for
  // the player at x 10.
  for (const auto& c : cases) {
    gMap.events.clear();
    Zere_Event& e = AddEvent(1, 4, 4);
    e.route = Route({{c.code, c.args, ""}, {29, {5}, ""}});
    e.RunForcedMoveRoute();
    EXPECT_EQ(e.routeIndex, 1) << "code " << int(c.code) << " toward " << c.args[0];
    EXPECT_EQ(e.speed, 3) << "the frame ended: code " << int(c.code) << " toward " << c.args[0];
    EXPECT_EQ(e.x, c.x) << "code " << int(c.code) << " toward " << c.args[0];
  }
}

}  // namespace
