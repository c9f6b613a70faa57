// Map events: page choice per data version, erase, automatic movement and the start requests of automatic
// and event-touch pages.

#include <gtest/gtest.h>

#include <vector>

#include "map/map_frame_context.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "small_map.h"
#include "state/data_version.h"
#include "state/random.h"
#include "state/startup_globals.h"
#include "variables/zere_variables.h"

namespace {

constexpr int32_t kVariable0 = 2000000;

class MapEventTest : public test::MapTest {
 protected:
  MapEventTest() { gVariables.variableSets.assign(10, std::vector<int32_t>(10, 0)); }
};

// A page that holds while variable 0 >= `atLeast` (no condition when negative), of start kind `kind`.
EventPage Page(int32_t atLeast, uint8_t kind, const char* graphic) {
  EventPage p;
  p.graphicFile = graphic;
  p.conditions.startKind = kind;
  if (atLeast >= 0) {
    p.conditions.flags[0] = 0x11;  // on, operator >=
    p.conditions.leftCodes[0] = kVariable0;
    p.conditions.rightValues[0] = atLeast;
  }
  return p;
}

MapEventData Event(int32_t id, std::vector<EventPage> pages) {
  MapEventData d;
  d.id = id;
  d.x = 3;
  d.y = 3;
  d.pages = std::move(pages);
  return d;
}

TEST_F(MapEventTest, TheHighestPageWhoseConditionsHoldIsCurrent) {
  Zere_Event e(Event(1, {Page(-1, 0, "a.png"), Page(5, 0, "b.png")}), 1);
  EXPECT_EQ(e.currentPage, 0);
  EXPECT_EQ(e.graphic, "a.png");
  gVariables.SetValue(kVariable0, 5);
  e.Refresh(0);
  EXPECT_EQ(e.currentPage, 1) << "both pages hold: the second";
  EXPECT_EQ(e.graphic, "b.png");
  gVariables.SetValue(kVariable0, 0);
  e.Refresh(1);
  EXPECT_EQ(e.currentPage, 1) << "kept: the page in force stays current";
  EXPECT_EQ(e.appliedPage, 0) << "but the holding page's look is applied";
}

TEST_F(MapEventTest, EraseKeepsThePageFrom323AndEndsOnNoPage) {
  for (const int32_t version : {322, 323}) {
    gDataVersion = version;
    gVariables.SetValue(kVariable0, 0);
    Zere_Event e(Event(1, {Page(-1, 0, "a.png"), Page(5, 0, "b.png")}), 1);
    e.eraseTicks = e.eraseLength = 4;
    e.eraseOpacity = 200;
    gVariables.SetValue(kVariable0, 5);
    e.Refresh(0);
    if (version >= 323) {
      EXPECT_EQ(e.currentPage, 0) << "the page stays during the fade";
      e.Update();
      EXPECT_EQ(e.opacity, 200 * 3 / 4);
      for (int i = 0; i < 4; ++i) e.Update();
      EXPECT_EQ(e.erased, 1);
      EXPECT_EQ(e.currentPage, -1);
      EXPECT_TRUE(e.graphic.empty());
      e.Refresh(0);
      EXPECT_EQ(e.currentPage, -1) << "an erased event keeps no page";
    } else {
      EXPECT_EQ(e.currentPage, 1) << "older data apply the new page";
      EXPECT_EQ(e.eraseLength, -1) << "and the fade stops";
    }
  }
}

TEST_F(MapEventTest, AutomaticPageRequestsItsStartOnlyWithAProgram) {
  EventPage withProgram = Page(-1, 1, "a.png");
  EventPage empty = Page(-1, 1, "a.png");
  empty.commands.clear();
  Zere_Event a(Event(1, {withProgram}), 1);
  Zere_Event b(Event(2, {empty}), 1);
  EXPECT_EQ(a.startRequest, 1);
  EXPECT_EQ(b.startRequest, 0);
  a.startRequest = 0;
  a.Update();
  EXPECT_EQ(a.startRequest, 1) << "an automatic event keeps requesting every frame";
}

TEST_F(MapEventTest, RandomMovementWaitsTwentyTimesTheFrequencySquared) {
  EventPage p = Page(-1, 0, "a.png");
  p.route.options[0] = 2;  // random
  p.route.options[3] = 6;
  // Seeds of the game's generator and the decision they give: r mod 6 of 0-3 a random step (by the next
  // value mod 4: down, left, right, up), 4 a step forward (the page faces down), 5 another wait.
  const struct {
    int32_t seed;
    int32_t x, y;  // half-tiles after the decision; the event starts on (6, 6)
    bool waitsAgain;
  } cases[] = {{1, 5, 6, false}, {2, 7, 6, false}, {3, 6, 5, false}, {18, 6, 7, false},
               {4, 6, 7, false}, {5, 6, 6, true}};
  for (const auto& c : cases) {
    gMap.events.clear();
    gMap.events.emplace_back(Event(1, {p}), 1);
    Zere_Event& e = gMap.events.back();
    e.framesSinceStep = 720;
    NextRandom(RANDOM_SET, c.seed);
    e.Update();  // the frame's own tick brings it past 720
    EXPECT_EQ(e.x, c.x) << "seed " << c.seed;
    EXPECT_EQ(e.y, c.y) << "seed " << c.seed;
    if (c.waitsAgain) {
      EXPECT_EQ(e.framesSinceStep, 0) << "seed " << c.seed << " restarts the wait";
    }
  }
  NextRandom(RANDOM_SET, 1);
  Zere_Event f(Event(2, {p}), 1);
  f.framesSinceStep = 700;
  f.Update();
  EXPECT_EQ(f.x, 6) << "before 720 ticks it stands";
  EXPECT_EQ(NextRandom(RANDOM_READ, 0), 1) << "and draws no random number";
}

TEST_F(MapEventTest, OnlyRandomAndTowardPlayerMovementDrawRandomNumbers) {
  for (const uint8_t type : {0, 1}) {
    EventPage p = Page(-1, 0, "a.png");
    p.route.options[0] = type;
    p.route.options[3] = 1;
    Zere_Event e(Event(1, {p}), 1);
    e.framesSinceStep = 100;
    NextRandom(RANDOM_SET, 7);
    e.Update();
    EXPECT_EQ(NextRandom(RANDOM_READ, 0), 7) << "move type " << int(type);
  }
}

TEST_F(MapEventTest, SolidEventTouchEventStartsWhenItWalksIntoThePlayer) {
  gPlayer.MoveTo(8, 6, 1);
  EventPage p = Page(-1, 4, "a.png");
  gMap.events.emplace_back(Event(1, {p}), 1);
  Zere_Event& e = gMap.events.back();
  e.MoveTo(6, 6, 1);
  e.MoveRight(true);  // blocked by the player two half-tiles on: the event's own step tests the touch
  EXPECT_EQ(e.startRequest, 1);
  EXPECT_EQ(e.x, 6);

  EventPage through = Page(-1, 4, "a.png");
  through.route.options[4] = 0x08;  // pass-through
  gMap.events.emplace_back(Event(2, {through}), 1);
  Zere_Event& g = gMap.events.back();
  g.MoveTo(8, 6, 1);
  g.Update();
  EXPECT_EQ(g.startRequest, 1) << "the player stands on a pass-through event-touch event";
}

TEST_F(MapEventTest, PageRouteTestsTouchesOnlyInItsStepsAndTheRandomTowardAndForwardCodes) {
  gPlayer.MoveTo(8, 6, 1);
  EventPage p = Page(-1, 4, "a.png");
  p.options = {0, 3, 3};  // touch range 3 x 3 half-tiles: every step from (6, 6) lands in reach
  const struct {
    uint8_t code;
    std::vector<int32_t> args;
    bool touches;
  } cases[] = {{0, {}, true},  {1, {}, true},   {2, {}, true},   {3, {}, true},     {4, {}, true},
               {5, {}, true},  {6, {}, true},   {7, {}, true},   {16, {}, true},    {17, {}, true},
               {19, {}, true}, {18, {}, false}, {20, {}, false}, {53, {-2}, false}, {54, {4, 3}, false}};
  for (const auto& c : cases) {
    for (const bool forced : {false, true}) {
      gMap.events.clear();
      gMap.events.emplace_back(Event(1, {p}), 1);
      Zere_Event& e = gMap.events.back();
      e.MoveTo(6, 6, 1);
      e.direction = 6;
      e.route.steps = {{c.code, c.args, ""}};
      e.route.options[5] = 0x02;  // skip: the index moves on whether the step passes or not
      e.routeIndex = 0;
      if (forced) {
        e.forcedRoute = 1;
        e.RunForcedMoveRoute();
      } else {
        e.RunCustomRoute();
      }
      EXPECT_EQ(e.routeIndex, 1) << "code " << int(c.code) << " ran";
      EXPECT_EQ(e.startRequest, c.touches && !forced)
          << "code " << int(c.code) << (forced ? " forced" : " page");
    }
  }
}

// Direction and pattern of a new page: below data version 317 only against the previous page's direction
// and the idle pattern, from 317 against the current direction and pattern.
TEST_F(MapEventTest, PageDirectionAndPatternFollowTheRuleOfTheDataVersion) {
  const struct {
    int32_t version;
    int16_t direction, pattern, idle, saved;
  } cases[] = {{316, 8, 2, 0, 6}, {317, 4, 0, 0, 0}};
  for (const auto& c : cases) {
    gDataVersion = c.version;
    gVariables.SetValue(kVariable0, 0);
    EventPage first = Page(-1, 0, "a.png");
    first.direction = 4, first.pattern = 0;
    EventPage second = Page(5, 0, "a.png");
    second.direction = 4, second.pattern = 0;
    Zere_Event e(Event(1, {first, second}), 1);
    ASSERT_EQ(e.direction, 4);
    e.direction = 8, e.pattern = 2, e.savedDirection = 6;  // turned and walking since
    gVariables.SetValue(kVariable0, 5);
    e.Refresh(0);
    ASSERT_EQ(e.currentPage, 1);
    EXPECT_EQ(e.direction, c.direction) << "version " << c.version;
    EXPECT_EQ(e.pageDirection, 4) << "version " << c.version;
    EXPECT_EQ(e.pattern, c.pattern) << "version " << c.version;
    EXPECT_EQ(e.idlePattern, c.idle) << "version " << c.version;
    EXPECT_EQ(e.savedDirection, c.saved) << "version " << c.version;
  }
}

TEST_F(MapEventTest, PageOptionBitsPlaceTheEventAndSetItsFlags) {
  const struct {
    uint8_t bits;
    int32_t x, y;  // half-tiles; the event's tile is (3, 3)
    uint8_t collisionUp, directionFixed, passThrough, drawnAbove;
  } cases[] = {
      {0x00, 6, 6, 0, 0, 0, 0}, {0x40, 6, 5, 0, 0, 0, 0}, {0x80, 5, 6, 0, 0, 0, 0}, {0xC0, 5, 5, 0, 0, 0, 0},
      {0x20, 6, 6, 1, 0, 0, 0}, {0x04, 6, 6, 0, 1, 0, 0}, {0x08, 6, 6, 0, 0, 1, 0}, {0x10, 6, 6, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    EventPage p = Page(-1, 0, "a.png");
    p.route.options[4] = c.bits;
    const Zere_Event e(Event(1, {p}), 1);
    EXPECT_EQ(e.x, c.x) << "bits " << int(c.bits);
    EXPECT_EQ(e.y, c.y) << "bits " << int(c.bits);
    EXPECT_EQ(e.drawnX, c.x * 32 * 2) << "bits " << int(c.bits);
    EXPECT_EQ(e.drawnY, c.y * 32 * 2) << "bits " << int(c.bits);
    EXPECT_EQ(e.collisionUp, c.collisionUp) << "bits " << int(c.bits);
    EXPECT_EQ(e.directionFixed, c.directionFixed) << "bits " << int(c.bits);
    EXPECT_EQ(e.passThrough, c.passThrough) << "bits " << int(c.bits);
    EXPECT_EQ(e.drawnAbove, c.drawnAbove) << "bits " << int(c.bits);
  }
}

TEST_F(MapEventTest, NewPageRouteWaitsBehindARunningForcedRoute) {
  EventPage first = Page(-1, 0, "a.png");
  EventPage second = Page(5, 0, "a.png");
  second.route.steps = {{2, {}, ""}, {0, {}, ""}};
  Zere_Event e(Event(1, {first, second}), 1);
  const std::vector<MoveCommand> forced = {{47, {30}, ""}};
  e.route.steps = forced;
  e.forcedRoute = 1;
  e.routeIndex = 0;
  gVariables.SetValue(kVariable0, 5);
  e.Refresh(0);
  ASSERT_EQ(e.currentPage, 1);
  EXPECT_EQ(e.forcedRoute, 1);
  ASSERT_EQ(e.route.steps.size(), 1u) << "the forced route goes on";
  EXPECT_EQ(e.route.steps[0].code, 47);
  EXPECT_EQ(e.savedRoute.steps.size(), 2u) << "the page route comes back after it";
  EXPECT_EQ(e.savedRouteIndex, 0);
}

// The first update after loading a game keeps what the save restored: look, movement settings, facing,
// pattern and route; the tile and the flags of the page still apply.
TEST_F(MapEventTest, PageAppliedJustAfterALoadKeepsTheLoadedLook) {
  EventPage first = Page(-1, 0, "a.png");
  EventPage second = Page(5, 0, "b.png");
  second.direction = 8;
  second.tileNumber = 7;
  second.route.options = {2, 4, 5, 3, 0x08, 0};
  Zere_Event e(Event(1, {first, second}), 1);
  e.graphic = "loaded.png", e.moveType = 0, e.speed = 3, e.direction = 6;
  gMapFrame.keepLoadedEvents = 1;
  gVariables.SetValue(kVariable0, 5);
  e.Refresh(0);
  gMapFrame.keepLoadedEvents = 0;
  EXPECT_EQ(e.currentPage, 1);
  EXPECT_EQ(e.graphic, "loaded.png");
  EXPECT_EQ(e.moveType, 0);
  EXPECT_EQ(e.speed, 3);
  EXPECT_EQ(e.direction, 6);
  EXPECT_EQ(e.tile, 7);
  EXPECT_EQ(e.passThrough, 1);
}

// Move type 3: at 20 half-tiles or more from the player the event steps at random, and only that step draws a
// number; under 20 the decision r mod 6 is drawn first.
TEST_F(MapEventTest, TowardPlayerEventFarAwayDrawsOnlyItsRandomStep) {
  EventPage p = Page(-1, 0, "a.png");
  p.route.options[0] = 3;
  p.route.options[3] = 1;
  const int32_t seed = 4242;
  NextRandom(RANDOM_SET, seed);
  const int32_t r1 = NextRandom(RANDOM_NEXT, 0);
  const int32_t r2 = NextRandom(RANDOM_NEXT, 0);
  // Four movement directions: r mod 4 is down, left, right, up.
  const int32_t dx[4] = {0, -1, 1, 0}, dy[4] = {1, 0, 0, -1};
  const struct {
    int32_t playerX;  // the event stands on (6, 6)
    bool far;
  } cases[] = {{31, true}, {26, true}, {25, false}};
  for (const auto& c : cases) {
    gPlayer.MoveTo(c.playerX, 6, 1);
    gMap.events.clear();
    gMap.events.emplace_back(Event(1, {p}), 1);
    Zere_Event& e = gMap.events.back();
    e.framesSinceStep = 100;
    NextRandom(RANDOM_SET, seed);
    e.Update();
    // Near: r1 decides; only its random step (r1 mod 6 = 4) draws a second number, toward the player on one
    // axis draws none.
    const int32_t last = c.far || r1 % 6 != 4 ? r1 : r2;
    EXPECT_EQ(NextRandom(RANDOM_READ, 0), last) << "player at " << c.playerX;
    if (c.far) {
      EXPECT_EQ(e.x, 6 + dx[r1 % 4]) << "player at " << c.playerX;
      EXPECT_EQ(e.y, 6 + dy[r1 % 4]) << "player at " << c.playerX;
    }
  }
}

}  // namespace
