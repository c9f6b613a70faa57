// The player's frame under scripted input: steps by the input direction and the acceptance flags, the
// followers walking the step history, and the start scans of the confirm key and the touches.

#include <gtest/gtest.h>

#include <vector>

#include "data/basic_data.h"
#include "map/event_start_scans.h"
#include "map/map_frame_context.h"
#include "map/tile_flags.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "small_map.h"
#include "state/data_version.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

// Runs the player's frame under hand-set input and checks positions, start requests, followers and
// the camera. Update(true, false) takes the input and may begin a step or a confirm scan;
// Update(false, true) carries the slide on, and with it the arrival scans, the followers, the
// pixel shifts and the origin. Positions are half-tiles and drawn positions quarter pixels, so one
// half-tile is 64 drawn units. Most state lives in globals, and a new step is refused while the
// player still slides, which is why cases begin by placing the player afresh.
struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};

// Starts with the player on (10, 10) facing down, input cleared and accepted, and the followers
// shown. The destructor drops the interpreter hooks that some tests install, since these are
// global.
class PlayerUpdateTest : public test::MapTest {
 protected:
  PlayerUpdateTest() {
    // The reset comes before AcceptAll, as it overwrites the whole input state, acceptance flags
    // included.
    gInput = InputState{};
    AcceptAll();
    gMapFrame.followersShown = 1;
    gMap.events.reserve(8);  // the tests keep references to the events they add
    gPlayer.MoveTo(10, 10, 1);
    gPlayer.direction = 2;
  }
  ~PlayerUpdateTest() override { gMapEventInterpreters = MapEventInterpreters(); }

  static void AcceptAll() {
    gInput.playerUp = gInput.playerDown = gInput.playerLeft = gInput.playerRight = gInput.playerConfirm = 1;
  }
  // Frames of the play scene's order (movement, then input) with `direction` held until the player stands.
  static void Walk(int32_t direction) {
    gInput.direction = direction;
    // Diagonals have odd numbers and no four-direction counterpart, so they leave this value at 0.
    gInput.direction4 = (direction % 2 == 0) ? direction : 0;
    gPlayer.Update(true, false);
    gInput.direction = gInput.direction4 = 0;
    // Bounded, so that a slide which never ends fails a check instead of hanging.
    for (int frame = 0; frame < 64 && gPlayer.IsMoving(); ++frame) gPlayer.Update(false, true);
    // A refused step skips the loop above altogether; this update still gives it one movement
    // frame.
    gPlayer.Update(false, true);
  }
  // One input update with the key down. The flag is lowered afterwards so that later updates don't
  // see a second press.
  static void PressConfirm() {
    gInput.actionPressed[ACTION_CONFIRM] = 1;
    gPlayer.Update(true, false);
    gInput.actionPressed[ACTION_CONFIRM] = 0;
  }
  // A solid map event with a program on half-tile (x, y).
  static Zere_Event& AddEvent(int32_t id, int32_t x, int32_t y, int32_t kind, const char* graphic = "e.png") {
    MapEventData d;
    d.id = id;
    EventPage page;
    page.graphicFile = graphic;
    // The tests use 0 for a start by the confirm key, 3 for the player's touch and 4 for the
    // event's touch.
    page.conditions.startKind = uint8_t(kind);
    page.commands = {EventCommand(), EventCommand()};
    d.pages = {page};
    gMap.events.emplace_back(d, 1);
    Zere_Event& e = gMap.events.back();
    e.MoveTo(x, y, 1);
    return e;
  }
};

TEST_F(PlayerUpdateTest, EightDirectionInputStepsAlongTheAcceptedComponents) {
  gBasicData.bytes[BYTE_MOVE_DIRECTIONS] = 8;
  gBasicData.bytes[BYTE_SHEET_DIRECTIONS] = 8;
  // Each flag removes only its own component of a diagonal. Input 3 is down and right: with all
  // flags up it steps (1, 1), without down (1, 0), without right (0, 1). Input 9 with both up and
  // right refused stays put, and so does a straight input whose one direction is refused.
  const struct {
    int32_t input;
    bool up, down, left, right;
    Point step;
  } cases[] = {
      {3, true, true, true, true, {1, 1}},    {3, true, false, true, true, {1, 0}},
      {3, true, true, true, false, {0, 1}},   {1, true, true, false, true, {0, 1}},
      {1, true, false, true, true, {-1, 0}},  {7, false, true, true, true, {-1, 0}},
      {9, true, true, true, false, {0, -1}},  {9, false, true, true, false, {0, 0}},
      {2, true, false, true, true, {0, 0}},   {6, true, true, true, true, {1, 0}},
      {8, true, true, true, true, {0, -1}},   {4, true, true, false, true, {0, 0}},
  };
  for (const auto& c : cases) {
    // Also ends the slide of the case before, which would otherwise make the player ignore this
    // input.
    gPlayer.MoveTo(10, 10, 1);
    gInput.playerUp = c.up, gInput.playerDown = c.down, gInput.playerLeft = c.left, gInput.playerRight = c.right;
    gInput.direction = c.input;
    gPlayer.Update(true, false);
    EXPECT_EQ((Point{gPlayer.x - 10, gPlayer.y - 10}), c.step) << "input " << c.input;
  }
}

TEST_F(PlayerUpdateTest, FourDirectionInputTakesOnlyStraightAcceptedSteps) {
  // Refuses left alone, which is why input 4 is the one direction in the table that gives no step.
  gInput.playerLeft = 0;
  const struct {
    int32_t input4;
    Point step;
  } cases[] = {{2, {0, 1}}, {4, {0, 0}}, {6, {1, 0}}, {8, {0, -1}}, {0, {0, 0}}};
  for (const auto& c : cases) {
    gPlayer.MoveTo(10, 10, 1);
    gInput.direction = 3;  // the eight-direction value is not read on a four-direction game
    gInput.direction4 = c.input4;
    gPlayer.Update(true, false);
    EXPECT_EQ((Point{gPlayer.x - 10, gPlayer.y - 10}), c.step) << "input " << c.input4;
  }
}

TEST_F(PlayerUpdateTest, InputWaitsForTheStepWindowsEventsAndRoutes) {
  const struct {
    const char* what;
    // Each function raises a single obstacle on top of the clean state that the loop sets up.
    void (*set)();
  } cases[] = {
      {"a window is open", [] { gSceneController.windowOpen = 1; }},
      {"a transition holds play",
       [] { gSceneController.transitionRunning = gSceneController.transitionHoldsPlay = 1; }},
      {"the map is hidden for a transition",
       [] { gSceneController.transitionRunning = gSceneController.mapHiddenForTransition = 1; }},
      {"the main interpreter runs an event", [] { gMapEventInterpreters.mainRunsEvent = [] { return true; }; }},
      {"a forced route runs", [] { gPlayer.forcedRoute = 1; }},
      {"the player is still moving", [] { gPlayer.drawnX += 4; }},
  };
  for (const auto& c : cases) {
    gPlayer.MoveTo(10, 10, 1);
    // The scene, the interpreters and the forced route are all reset for each case, so one
    // obstacle can't hide behind the last. The fresh controller also loses the play scene, which
    // is set again straight after.
    gSceneController = SceneController();
    gSceneController.sceneState = SCENE_PLAY;
    gMapEventInterpreters = MapEventInterpreters();
    gPlayer.forcedRoute = 0;
    c.set();
    // Right is held and the way is free, so only the obstacle can keep x at 10.
    gInput.direction4 = gInput.direction = 6;
    gPlayer.Update(true, false);
    EXPECT_EQ(gPlayer.x, 10) << c.what;
  }
  // The counter-check: gInput still holds 6 from the loop, so with just a running transition the
  // same input must step to 11.
  gSceneController = SceneController();
  gSceneController.sceneState = SCENE_PLAY;
  gSceneController.transitionRunning = 1;  // a transition alone does not stop the player
  gPlayer.MoveTo(10, 10, 1);
  gPlayer.Update(true, false);
  EXPECT_EQ(gPlayer.x, 11);
}

TEST_F(PlayerUpdateTest, ConfirmStartsTheEventHereAndTheSolidOneInFront) {
  Zere_Event& here = AddEvent(1, 10, 10, 0, "");
  // Shares the player's cell, so it is found by the scan of that cell, not by the one in front.
  here.passThrough = 1;
  Zere_Event& front = AddEvent(2, 10, 11, 0);
  Zere_Event& touch = AddEvent(3, 10, 11, 3);
  PressConfirm();
  EXPECT_EQ(here.startRequest, 1) << "the event in the player's cell";
  EXPECT_EQ(front.startRequest, 1) << "the solid event the player faces";
  EXPECT_EQ(touch.startRequest, 0) << "a player-touch event does not start on the confirm key";

  // Start requests stay up until cleared, so they are lowered here before the three refusals. Each
  // obstacle is removed before the next is set, which leaves one cause for each check.
  front.startRequest = here.startRequest = 0;
  gSceneController.windowOpen = 1;
  PressConfirm();
  EXPECT_EQ(front.startRequest, 0) << "a window is open";
  gSceneController.windowOpen = 0;
  gMapEventInterpreters.mainRunsEvent = [] { return true; };
  PressConfirm();
  EXPECT_EQ(front.startRequest, 0) << "the main interpreter runs an event";
  gMapEventInterpreters = MapEventInterpreters();
  gInput.playerConfirm = 0;
  PressConfirm();
  EXPECT_EQ(front.startRequest, 0) << "the confirm key is not accepted";
}

TEST_F(PlayerUpdateTest, ConfirmReachesAcrossACounterTile) {
  test::SetBaseFlags(3, TILE_COUNTER);
  // Tile (5, 6) covers half-tiles 10..11 by 12..13. The event at y 14 lies directly behind it,
  // four half-tiles from the player.
  test::SetTile(0, 5, 6, test::BaseTile(3));  // the cell below the player, half-tiles (10, 12)
  Zere_Event& beyond = AddEvent(1, 10, 14, 0);
  gPlayer.MoveTo(10, 10, 1);
  // With steps of two half-tiles the cell in front is y 12, the counter itself, not y 11.
  gPlayer.stepSize = 2;
  PressConfirm();
  EXPECT_EQ(beyond.startRequest, 1) << "one tile beyond the counter";
  beyond.startRequest = 0;
  // Same press and same places, only the tile differs, so the counter alone explains the reach.
  test::SetTile(0, 5, 6, test::BaseTile(0));
  PressConfirm();
  EXPECT_EQ(beyond.startRequest, 0) << "without the counter the event is out of reach";
}

TEST_F(PlayerUpdateTest, FrontCellWrapsAcrossTheLoopSeamWithoutLosingTheLastColumn) {
  test::MakeSmallMap(20, 15, true, false);
  // 20 tiles are half-tile columns 0..39. Facing right from 38 gives 39, which must not wrap
  // early; from 39 it gives 40, which wraps to 0. From 1 and 0 the cell in front is 2 and 1, so an
  // event in column 39 is not reached.
  const struct {
    int32_t playerX, eventX;
    bool starts;
  } cases[] = {{38, 39, true}, {39, 0, true}, {1, 39, false}, {0, 39, false}};
  for (const auto& c : cases) {
    gMap.events.clear();
    Zere_Event& e = AddEvent(1, c.eventX, 10, 0);
    gPlayer.MoveTo(c.playerX, 10, 1);
    gPlayer.direction = 6;
    // The scan both returns whether something started and raises the event's startRequest, so the
    // two are checked together.
    EXPECT_EQ(CheckEventsInFront(StartTriggers::Confirm()), c.starts) << "player " << c.playerX;
    EXPECT_EQ(e.startRequest, c.starts ? 1 : 0) << "player " << c.playerX;
  }
  gMap.events.clear();
  Zere_Event& last = AddEvent(1, 39, 10, 0);
  gPlayer.MoveTo(0, 10, 1);
  // Column 0 - 1 = -1 has to come back as 39.
  gPlayer.direction = 4;
  EXPECT_TRUE(CheckEventsInFront(StartTriggers::Confirm())) << "facing left from column 0";
  EXPECT_EQ(last.startRequest, 1);
}

TEST_F(PlayerUpdateTest, WalkingTowardATouchEventScansBefore326AndOnlyWhenBlockedFrom326) {
  for (const int32_t version : {325, 326}) {
    gDataVersion = version;
    gMap.events.clear();
    // Two references are held at once below, so adding the second event must not move the first.
    gMap.events.reserve(2);
    // A solid touch event whose range reaches the free cell to the right, and one that blocks the way down.
    Zere_Event& ranged = AddEvent(1, 15, 10, 3);
    // The 4 stretches the event's reach from column 15 down to 11, the cell the player steps into,
    // while its solid body stays out of the way.
    ranged.optionBytes = {0, 4, 0};
    Zere_Event& blocking = AddEvent(2, 10, 11, 3);
    gPlayer.MoveTo(10, 10, 1);
    gInput.direction4 = 6;
    gPlayer.Update(true, false);
    EXPECT_EQ(gPlayer.x, 11) << version;
    EXPECT_EQ(ranged.startRequest, version < 326 ? 1 : 0) << "a free step, version " << version;
    // Back to the start and standing, or the second input would be ignored during the slide to the
    // right.
    gPlayer.MoveTo(10, 10, 1);
    gInput.direction4 = 2;
    gPlayer.Update(true, false);
    EXPECT_EQ(gPlayer.y, 10) << "blocked";
    EXPECT_EQ(blocking.startRequest, 1) << "a blocked step, version " << version;
  }
}

TEST_F(PlayerUpdateTest, InvisiblePassThroughTouchEventStartsOnArrivalNotOnApproach) {
  Zere_Event& e = AddEvent(1, 11, 10, 3, "");
  // Together with the empty graphic this makes an event the player can step onto, so its touch
  // belongs to the arrival.
  e.passThrough = 1;
  gInput.direction4 = 6;
  gPlayer.Update(true, false);
  EXPECT_EQ(e.startRequest, 0) << "an event that can be entered is not touched on the way";
  gInput.direction4 = 0;
  int frames = 0;
  while (gPlayer.IsMoving() && frames++ < 64) {
    gPlayer.Update(false, true);
    // The update that ends the slide is also the one that starts the event, so the check for 0
    // applies only while the player is still moving.
    if (gPlayer.IsMoving()) {
      EXPECT_EQ(e.startRequest, 0) << "still on the way";
    }
  }
  EXPECT_EQ(e.startRequest, 1) << "the player arrived on it";
}

TEST_F(PlayerUpdateTest, FollowersWalkTheStepHistoryAtTheirSpacing) {
  const std::vector<int32_t> steps = {6, 6, 2, 2, 4, 2, 6};
  const struct {
    int16_t spacing;
  } cases[] = {{1}, {2}, {20}};
  for (const auto& c : cases) {
    gSystem.followerSetting = c.spacing;
    // A new player for each spacing, so that no step history carries over. Gathering then puts the
    // followers on the player's cell and begins the history.
    gPlayer = Zere_Player();
    gPlayer.MoveTo(10, 10, 1);
    gPlayer.GatherFollowers();
    std::vector<Point> trail = {{10, 10}};
    for (const int32_t d : steps) {
      Walk(d);
      trail.push_back({gPlayer.x, gPlayer.y});
    }
    // Confirms that all seven steps were made; a blocked one would shift each expected place
    // below.
    ASSERT_EQ(trail.back(), (Point{12, 13}));
    const int n = int(steps.size());
    for (int k = 1; k <= 5; ++k) {
      // Follower k stands k * spacing steps back, but no further than the gathering point. With
      // spacing 2, follower 3 is 6 steps back at (11, 10), while follower 4 would need 8 of the 7
      // steps and still waits at (10, 10). With spacing 20 all five are still there.
      const int back = std::min(n, k * c.spacing);
      const Zere_Character& f = gPlayer.followers[size_t(k - 1)];
      EXPECT_EQ((Point{f.x, f.y}), trail[size_t(n - back)]) << "spacing " << c.spacing << " follower " << k;
    }
    EXPECT_EQ(gPlayer.stepHistory.size(), 100u) << "the history keeps the gathered length";
  }
}

TEST_F(PlayerUpdateTest, FollowersStandStillUntilGatheredAndRepeatTheLatestStepInTightFollow) {
  // The player goes to (11, 10), but the followers keep the (0, 0) they were made with, as nobody
  // has gathered them yet.
  Walk(6);
  for (const Zere_Character& f : gPlayer.followers) EXPECT_EQ((Point{f.x, f.y}), (Point{0, 0}));
  EXPECT_TRUE(gPlayer.stepHistory.empty()) << "nothing is kept before the first gathering";

  gPlayer.GatherFollowers();
  // Every follower copies the newest step instead of one further back, so all five go from (11,
  // 10) to (11, 11) along with the player.
  gPlayer.tightFollow = 1;
  gInput.direction4 = 2;
  gPlayer.Update(true, false);
  gPlayer.Update(false, true);
  for (const Zere_Character& f : gPlayer.followers) {
    EXPECT_EQ((Point{f.x, f.y}), (Point{11, 11})) << "follower " << f.id << " steps in the same frame";
    EXPECT_EQ(f.direction, 2);
  }
  gMapFrame.followersShown = 0;
  gPlayer.Update(false, true);
  // Lets the downward slide finish first; Walk gives its input only once and the step would be
  // lost on a moving player.
  for (int i = 0; i < 64 && gPlayer.IsMoving(); ++i) gPlayer.Update(false, true);
  Walk(6);
  EXPECT_EQ(gPlayer.followers[0].x, 11) << "with the followers hidden they stay";
}

TEST_F(PlayerUpdateTest, FollowerShadowsComeFromTheirSettingOrThePlayers) {
  gSystem.partySharedValue = 7;
  // A setting of -1 takes the shared value 7, and -2 becomes 255, which a plain cut to a byte
  // would not give (that is 254). Other values are stored as they are, 0 included.
  gSystem.valueList = {-1, -2, 0, 12, -1};
  gPlayer.Update(false, true);
  const uint8_t expected[] = {7, 255, 0, 12, 7};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(gPlayer.followers[k].optionBytes[0], expected[k]) << k;
  EXPECT_EQ(gPlayer.optionBytes[0], 7) << "the player takes its shadow setting";
}

TEST_F(PlayerUpdateTest, ConstructionMakesFivePassThroughFollowers) {
  Zere_Player p;
  EXPECT_EQ(p.id, -2);
  EXPECT_EQ(p.slideAlongWalls, 1);
  ASSERT_EQ(p.followers.size(), 5u);
  // The ids run down from the player's: follower 1 is -3 and follower 5 is -7.
  for (int32_t k = 1; k <= 5; ++k) {
    const Zere_Character& f = p.followers[size_t(k - 1)];
    EXPECT_EQ(f.id, -2 - k);
    EXPECT_EQ(f.passThrough, 1);
    EXPECT_EQ(f.isFollower, 1);
  }
}

TEST_F(PlayerUpdateTest, CameraFollowsTheSlideAndTheLoopWrapCarriesTheOrigin) {
  test::MakeSmallMap(40, 30, true, false);
  gPlayer.MoveTo(30, 20, 1);
  // Half-tile 30 is tile 15, so this is (480 - 320 + 16) * 4 - 128 = 576 quarter pixels. One
  // half-tile step then adds 16 * 4 = 64.
  gMap.displayX = (15 * 32 - 320 + 16) * 4 - 32 * 4;  // the player's column at the screen centre
  const int32_t origin = gMap.displayX;
  Walk(6);
  EXPECT_EQ(gMap.displayX, origin + 16 * 4) << "the origin follows the half-tile step";
  gMapFrame.cameraLocked = 1;
  Walk(6);
  EXPECT_EQ(gMap.displayX, origin + 16 * 4) << "a locked camera stays";

  gMapFrame.cameraLocked = 0;
  // The loop is 80 half-tiles wide, so column 80 is column 0 again. Place and drawn place are set
  // together to make a standing player, and all three values go back by one map width: 80
  // half-tiles, or 40 * 32 * 4 = 5120 quarter pixels.
  gPlayer.x = 80, gPlayer.drawnX = 80 * 64;  // standing just past the seam
  gMap.displayX = 1000;
  gPlayer.Update(false, true);
  EXPECT_EQ(gPlayer.x, 0);
  EXPECT_EQ(gPlayer.drawnX, 0);
  EXPECT_EQ(gMap.displayX, 1000 - 40 * 32 * 4) << "the origin moves with the wrap";
  gMapFrame.cameraLocked = 1;
  // The wrap the other way, -3 + 80 = 77. The player wraps with a locked camera too; only the
  // origin is left alone.
  gPlayer.x = -3, gPlayer.drawnX = -3 * 64;
  gMap.displayX = 1000;
  gPlayer.Update(false, true);
  EXPECT_EQ(gPlayer.x, 77);
  EXPECT_EQ(gMap.displayX, 1000) << "a locked camera does not wrap the origin";
}

// Follower k repeats the pixel shift at index k x max(1, 3 x spacing) of the histories, or (0, 0) when they
// are shorter (facing up on an eight-direction sheet); histories longer than 18 x spacing lose their oldest.
TEST_F(PlayerUpdateTest, FollowersRepeatThePixelHistoryAtTheirSpacingAndTheHistoryIsTrimmed) {
  const struct {
    int16_t spacing;
    size_t length, lengthAfter;
    int32_t shift1, shift2;  // followers 1 and 2
    int16_t facing1, facing2;
  } cases[] = {
      {1, 4, 4, 4, 0, 6, 8},  // index 3 holds 4; index 6 is past the end: (0, 0), facing up
      {2, 7, 7, 7, 0, 6, 8},  // index 6 holds 7
      {2, 6, 6, 0, 0, 8, 8},   {1, 19, 18, 4, 7, 6, 6},    // more than 18: the oldest goes
      {1, 18, 18, 4, 7, 6, 6}, {3, 55, 54, 10, 19, 6, 6},  // indices 9 and 18; 54 = 18 x 3
  };
  for (const auto& c : cases) {
    gSystem.followerSetting = c.spacing;
    gPlayer = Zere_Player();
    gPlayer.MoveTo(10, 10, 1);
    gPlayer.GatherFollowers();
    // Facing down at first, so an expected 6 or 8 can only come from the update.
    for (Zere_Character& f : gPlayer.followers) f.eightDirectionSheet = 1, f.direction = 2;
    for (size_t i = 0; i < c.length; ++i) {
      // Index i holds i + 1, so the shift a follower shows tells which entry it read: 4 means
      // index 3, 19 means index 18.
      gPlayer.pixelHistoryX.push_back(int32_t(i + 1));
      gPlayer.pixelHistoryY.push_back(0);
    }
    // Raised by hand because the entries were pushed directly into the history; UpdateFollowers
    // lowers it again.
    gPlayer.pixelHistoryChanged = 1;
    gPlayer.UpdateFollowers();
    for (size_t k = 0; k < 2; ++k) {
      const Zere_Character& f = gPlayer.followers[k];
      EXPECT_EQ(f.pixelTotalX, k == 0 ? c.shift1 : c.shift2) << "spacing " << c.spacing << ", " << c.length;
      EXPECT_EQ(f.direction, k == 0 ? c.facing1 : c.facing2) << "spacing " << c.spacing << ", " << c.length;
    }
    EXPECT_EQ(gPlayer.pixelHistoryX.size(), c.lengthAfter) << "spacing " << c.spacing << ", " << c.length;
    EXPECT_EQ(gPlayer.pixelHistoryY.size(), c.lengthAfter);
    EXPECT_EQ(gPlayer.pixelHistoryChanged, 0);
  }
}

// Step 2j: a pixel shift right scans the cell to the right, (x + 1, y) facing 6, for touch events: columns
// x + 1 - 1 .. x + 1 + 1 of the player's row.
TEST_F(PlayerUpdateTest, PixelShiftScansTheCellItMovesTowardForTouchEvents) {
  // From x 10 the scan covers columns 10 to 12. An event at 12 starts for kinds 3 and 4, one at 13
  // is just outside, and kind 0 waits for the confirm key although it is in reach.
  const struct {
    int32_t eventX;
    int32_t kind;
    uint8_t started;
  } cases[] = {{12, 3, 1}, {12, 4, 1}, {13, 3, 0}, {12, 0, 0}};
  for (const auto& c : cases) {
    gMap.events.clear();
    Zere_Event& e = AddEvent(1, c.eventX, 10, c.kind);
    gPlayer.MoveTo(10, 10, 1);
    gPlayer.eightDirectionSheet = 1;
    // 4 pixels are less than the 16 of a half-tile, so the scan comes from the shift itself and
    // not from a change of cell.
    gPlayer.ShiftPixels(4, 0);
    gPlayer.Update(false, true);
    EXPECT_EQ(e.startRequest, c.started) << "event at " << c.eventX << ", kind " << c.kind;
    EXPECT_EQ(gPlayer.direction, 6) << "the player faces the shift";
    EXPECT_EQ(gPlayer.pixelTotalX, 0) << "the totals return to 0";
  }
}

// Step 2k: the touch scan of the player's own cell runs with its touch triggers when a pixel shift crossed
// into another half-tile, not for a shift within the half-tile.
TEST_F(PlayerUpdateTest, PixelShiftAcrossAHalfTileTriggersTheTouchScanHere) {
  // 16 pixels are one half-tile, so 9 becomes 10 and a border is crossed; 4 pixels from 10 stay
  // within the same half-tile.
  const struct {
    int32_t fromX, shift;
    uint8_t started;
  } cases[] = {{9, 16, 1}, {10, 4, 0}};
  for (const auto& c : cases) {
    gMap.events.clear();
    Zere_Event& e = AddEvent(1, 10, 10, 3, "");  // invisible: entered, so only the scan here starts it
    e.passThrough = 1;
    gPlayer.MoveTo(c.fromX, 10, 1);
    gPlayer.ShiftPixels(c.shift, 0);
    // Both cases must end standing on the event's column, so that the crossing is the only
    // difference between them.
    ASSERT_EQ(gPlayer.x, 10);
    ASSERT_FALSE(gPlayer.IsMoving());
    gPlayer.Update(false, true);
    EXPECT_EQ(e.startRequest, c.started) << "from " << c.fromX << " by " << c.shift;
  }
}

// Event step 4: with both pixel totals non-zero, the event-touch test of the cell diagonally ahead.
TEST_F(PlayerUpdateTest, EventPixelShiftOnBothAxesTestsTheDiagonalCellForTheEventTouch) {
  // The player stands at (7, 7), diagonally below and right of the event at (6, 6). (4, 4) points
  // there and starts it, (4, 0) lacks the second axis, and (-4, 4) points to the other side.
  const struct {
    int32_t dx, dy;
    uint8_t started;
  } cases[] = {{4, 4, 1}, {4, 0, 0}, {-4, 4, 0}};
  for (const auto& c : cases) {
    gMap.events.clear();
    Zere_Event& e = AddEvent(1, 6, 6, 4);
    gPlayer.MoveTo(7, 7, 1);
    e.ShiftPixels(c.dx, c.dy);
    e.Update();
    EXPECT_EQ(e.startRequest, c.started) << "shift (" << c.dx << ", " << c.dy << ")";
  }
}

}  // namespace
