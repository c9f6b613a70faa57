// The party command (270), placing characters and transfers (130), move routes (201), erasing events
// (173), the chip change (242), the scroll (281) and the character and zoom effects (290).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "map/autotile_code.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

using test::Command;
using test::Program;

// Gives each test a map of 20 x 15 tiles of 32 pixels, exactly one 640 x 480 screen, so a map that
// does not loop has no room to scroll. Events live in a vector with space for eight; a ninth would
// move them all and break the references that tests hold. Character positions count half-tiles, so
// a command operand given in tiles shows up doubled in the expectations.
class CharacterCommandsTest : public test::InterpreterTest {
 protected:
  // The copy is taken in the initializer, before InitBasicData overwrites the global.
  CharacterCommandsTest() : keptBasicData_(gBasicData) {
    gTileSize = 32;
    gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1;
    SizeMap(20, 15);
    InitBasicData();
    // All seven speed levels get the same value, for the player and for events, so no result here
    // depends on a character's level.
    for (int level = 0; level < 7; ++level) {
      gBasicData.shorts[size_t(SHORT_PLAYER_SPEED_0 + 2 * level)] = 8;
      gBasicData.shorts[size_t(SHORT_EVENT_SPEED_0 + 2 * level)] = 8;
    }
    gPlayer = Zere_Player();
    gMap.events.reserve(8);  // tests keep references to the events they add
  }
  ~CharacterCommandsTest() override {
    gBasicData = keptBasicData_;
    gPlayer = Zere_Player();
  }
  // The cells are filled after ResetLayers, so each layer holds base tile 0 whatever the reset
  // leaves. The flag and tag tables get 64 entries, which makes 63 the last base tile index.
  // Calling this again wipes what an earlier case put on the map.
  static void SizeMap(int32_t w, int32_t h) {
    gMap.mapData.info.width = w;
    gMap.mapData.info.height = h;
    gMap.mapData.ResetLayers();
    std::fill(gMap.mapData.cells.begin(), gMap.mapData.cells.end(), 0);  // base tile 0 everywhere
    gMap.tileFlags.assign(64, 0);
    gMap.baseTileFlags = gMap.tileFlags;
    gMap.terrainTags.assign(64, 0);
  }
  // Clearing the list destroys the events, so a reference taken before this call is dead
  // afterwards. Tests that need an event of their own call RunMain directly.
  void Run(EventCommand command, int frames = 1) {
    gMap.events.clear();
    gMap.events.reserve(8);
    RunMain(Program({std::move(command)}), frames);
  }
  // The player comes first and the five followers behind, so index 0 is place 1 of the command.
  static std::vector<std::string> Party() {
    std::vector<std::string> names = {gPlayer.graphic};
    for (const Zere_Character& f : gPlayer.followers) names.push_back(f.graphic);
    return names;
  }
  // Takes one to six names; with fewer than six, the remaining followers keep their graphics.
  static void SetParty(const std::vector<std::string>& names) {
    gPlayer.SetGraphic(names[0]);
    for (size_t k = 1; k < names.size(); ++k) gPlayer.followers[k - 1].SetGraphic(names[k]);
  }

 private:
  BasicData keptBasicData_;  // the speeds set here stay with this test
};

// The low four bits of the options choose the operation. When they are 4, the next four bits
// choose among the party-wide ones: 0x74 is number 7, which stores the party.
EventCommand PartyCommand(int32_t options, int32_t place = 0, const std::string& name = "") {
  return Command({270, options, place}, 0, {name});
}

// Inserting pushes the later names back and the sixth drops out. Removing by place or by name
// leaves an empty string, and it takes 0x04 to close such gaps. In the last case the bytes 01 02
// 01 and the two backslashes after them become a single backslash.
TEST_F(CharacterCommandsTest, PartyPlacesInsertRemoveAndCloseGaps) {
  const struct {
    const char* what;
    std::vector<std::string> before;
    EventCommand command;
    std::vector<std::string> after;
  } cases[] = {
      {"insert at 2", {"A", "B", "C", "D", "E", "F"}, PartyCommand(1, 2, "N"), {"A", "N", "B", "C", "D", "E"}},
      {"insert at 6 replaces", {"A", "B", "C", "D", "E", "F"}, PartyCommand(1, 6, "N"), {"A", "B", "C", "D", "E", "N"}},
      {"set place 3", {"A", "B", "C", "", "", ""}, PartyCommand(2, 3, "N"), {"A", "B", "N", "", "", ""}},
      {"empty place 1", {"A", "B", "", "", "", ""}, PartyCommand(0, 1), {"", "B", "", "", "", ""}},
      {"remove by name", {"X", "B", "X", "D", "X", ""}, PartyCommand(3, 0, "X"), {"", "B", "", "D", "", ""}},
      {"close the gaps", {"A", "", "B", "", "", "C"}, PartyCommand(0x04), {"A", "B", "C", "", "", ""}},
      {"clear all", {"A", "B", "C", "D", "E", "F"}, PartyCommand(0x14), {"", "", "", "", "", ""}},
      {"place 7 is refused", {"A", "B", "", "", "", ""}, PartyCommand(2, 7, "N"), {"A", "B", "", "", "", ""}},
      {"compiled backslashes", {"", "", "", "", "", ""}, PartyCommand(2, 1, "a\x01\x02\x01\\\\b.png"),
       {"a\\b.png", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SetParty(c.before);
    Run(c.command);
    EXPECT_EQ(Party(), c.after) << c.what;
  }
  const std::vector<std::string> reports = TakeReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports[0].find("7"), std::string::npos) << "the report names the upper limit";
}

TEST_F(CharacterCommandsTest, PartyStoresRestoresAndSwitchesFollowing) {
  SetParty({"A", "B", "C", "D", "E", "F"});
  Run(PartyCommand(0x74));
  EXPECT_EQ(gSystem.stringList, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  // Emptied first, so the names found after the restore can only come from the stored list.
  SetParty({"", "", "", "", "", ""});
  Run(PartyCommand(0x84));
  EXPECT_EQ(Party(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"})) << "restored";
  gSystem.stringList = {"P", "Q", "R", "S"};
  Run(PartyCommand(0x84));
  EXPECT_EQ(Party(), (std::vector<std::string>{"P", "Q", "R", "S", "", ""})) << "a shorter list empties the rest";

  Run(PartyCommand(0x34));
  EXPECT_EQ(gPlayer.tightFollow, 1);
  Run(PartyCommand(0x44));
  EXPECT_EQ(gPlayer.tightFollow, 0);
  Run(PartyCommand(0x54));
  EXPECT_EQ(gPlayer.opacity, 0);
  EXPECT_EQ(gPlayer.followers[4].opacity, 0);
  Run(PartyCommand(0x64));
  EXPECT_EQ(gPlayer.followers[2].opacity, 255);
  Run(PartyCommand(0xA4));
  EXPECT_EQ(gSystem.moveRouteFlag, 0) << "following off";
  Run(PartyCommand(0x94));
  EXPECT_EQ(gSystem.moveRouteFlag, 1);
  gPlayer.MoveTo(6, 8, 1);
  Run(PartyCommand(0x24));
  EXPECT_EQ(gPlayer.followers[3].x, 6) << "gathered";
  EXPECT_EQ(gPlayer.stepHistory.size(), 100u);
  // A value no follower has been given yet, so finding it after the command shows that this run
  // copied it. The command's number 15 is not among the operations tried above; the copy does not
  // depend on which one runs.
  gSystem.partySharedValue = 9;
  Run(PartyCommand(0xF4));
  EXPECT_EQ(gPlayer.followers[0].optionBytes[0], 9) << "every execution gives the followers the player's shadow";
}

// The operands after the code are target, x, y, map and options. Written directly into the
// command, target -1 is the player and -2 the running event. Tiles become half-tiles unless option
// bit 0 is set: 3, 4 gives 6, 8 in the first case.
TEST_F(CharacterCommandsTest, SetPositionMovesCharactersAndRequestsTransfers) {
  Run(Command({130, -1, 3, 4, 7, 0}));
  EXPECT_EQ(gSceneController.transferRequested, 1);
  EXPECT_EQ(gSceneController.transferMapId, 7);
  EXPECT_EQ(gSceneController.transferX, 6);
  EXPECT_EQ(gSceneController.transferY, 8);
  EXPECT_FALSE(Main().IsIdle()) << "the interpreter waits a frame for the transfer";

  // Cleared before each new case, because a pending transfer would make the command wait instead
  // of running.
  gSceneController.transferRequested = 0;
  Run(Command({130, -1, 3, 4, -1, 1}));
  EXPECT_EQ(gSceneController.transferMapId, 1) << "-1 as stored: the current map";
  EXPECT_EQ(gSceneController.transferX, 3) << "option bit 0: half-tiles";

  gSceneController.transferRequested = 0;
  // The same -2 read from a variable means something else than -2 in the command: it transfers the
  // player, and the map operand 9 is ignored.
  gVariables.SetValue(2000000, -2);
  Run(Command({130, 2000000, 3, 4, 9, 0}));
  EXPECT_EQ(gSceneController.transferMapId, 1) << "an operand of -2 transfers on the current map";

  gSceneController.transferRequested = 1;
  gSceneController.transferMapId = 5;
  Run(Command({130, -1, 1, 1, 2, 0}));
  EXPECT_EQ(gSceneController.transferMapId, 5) << "a pending transfer makes the command repeat";
  EXPECT_FALSE(Main().IsIdle());
  // Cleared so that the last check of this test can show that moving events requests no transfer.
  gSceneController.transferRequested = 0;

  gMap.events.clear();
  test::AddMapEvent(3, {});
  RunMain(Program({Command({130, -2, 5, 6, 0, 0})}), 1, 4);
  EXPECT_EQ(gMap.events.back().x, 10) << "-2 as stored moves this event";
  EXPECT_EQ(gMap.events.back().y, 12);
  RunMain(Program({Command({130, 3, 7, 2, 0, 1})}));
  EXPECT_EQ(gMap.events[0].x, 7) << "another event, in half-tiles";
  EXPECT_EQ(gSceneController.transferRequested, 0);
}

// The bits from 0x10 upwards hold the kind of transition: 0x10 is kind 1 and 0x20 is kind 2. With
// a window open the transfer is still requested, but neither kind has a transition running after
// the command.
TEST_F(CharacterCommandsTest, TransferWithTransitionWhileAWindowIsOpenStartsNone) {
  gSceneController.windowOpen = 1;
  Run(Command({130, -1, 3, 4, 7, 0x10}));
  EXPECT_EQ(gSceneController.transferRequested, 1);
  EXPECT_EQ(gSceneController.transitionRunning, 0);
  gSceneController.transferRequested = 0;
  Run(Command({130, -1, 3, 4, 7, 0x20}));
  EXPECT_EQ(gSceneController.mapHiddenForTransition, 1) << "kind 2 hides the map first";
  EXPECT_EQ(gSceneController.transitionRunning, 0);
}

// The flags go into the sixth option byte; 0x04 there makes the command wait until the route has
// ended.
MoveRoute Route(std::vector<MoveCommand> steps, uint8_t flags = 0) {
  MoveRoute r;
  r.options[5] = flags;
  r.steps = std::move(steps);
  return r;
}

// The route travels in its own field, not among the integer operands. For this command -2 is the
// player, unlike in 130, where the player is -1.
EventCommand MoveRouteCommand(int32_t character, MoveRoute route) {
  EventCommand c = Command({201, character});
  c.route = {std::move(route)};
  return c;
}

// From version 325 on, a step copied for event 5 has 1100003 rewritten to 1000000 + 5 * 10 + 3 =
// 1000053, and 2000000 stays a reference to be read when the step runs. Version 324 puts the
// values in at once, here 0 and 44. For target -2 the 11000xx operands stay as they are, and
// 9000000 is replaced by its value in all three cases.
TEST_F(CharacterCommandsTest, CopyForCommandResolvesNowOrWhenTheStepRuns) {
  gVariables.SetValue(2000000, 44);
  const MoveRoute route = Route({{21, {1100003, 2000000, 9000000}, ""}, {28, {1100001, 1100002}, ""}, {29, {7}, ""}});
  const struct {
    int32_t version, target;
    std::vector<int32_t> jump, variable;
  } cases[] = {
      {325, 5, {1000053, 2000000, Main().GetValue(9000000)}, {1100001, 1000052}},
      {324, 5, {0, 44, Main().GetValue(9000000)}, {1100001, 0}},
      {325, -2, {1100003, 2000000, Main().GetValue(9000000)}, {1100001, 1100002}},
  };
  for (const auto& c : cases) {
    gDataVersion = c.version;
    const MoveRoute out = route.CopyForCommand(Main(), c.target);
    EXPECT_EQ(out.steps[0].args, c.jump) << "version " << c.version << " target " << c.target;
    EXPECT_EQ(out.steps[1].args, c.variable) << "the variable that code 28 changes stays";
    EXPECT_EQ(out.steps[2].args, (std::vector<int32_t>{7}));
    EXPECT_EQ(out.options, route.options);
  }
  EXPECT_EQ(Main().eventId, -1) << "the interpreter's event comes back";
}

TEST_F(CharacterCommandsTest, MoveRouteWithWaitHoldsTheNextLineUntilTheRouteEnds) {
  gPlayer.MoveTo(4, 4, 1);
  // Clearing keeps the vector's capacity, so the reference taken next stays valid.
  gMap.events.clear();
  Zere_Event& e = test::AddMapEvent(0, Program({MoveRouteCommand(-2, Route({{2, {}, ""}, {2, {}, ""}}, 0x04)),
                                                 test::VariableOperation(2000001, 1, 0, 0, 0)}));
  e.startRequest = 1;
  int frames = 0;
  // The interpreter and the player advance in turn, one frame each. The limit of 200 turns a route
  // that never ends into a failed check rather than a hang.
  while (gVariables.GetValue(2000001) == 0 && frames < 200) {
    test::RunFrames(1);
    gPlayer.Update(false, true);
    ++frames;
    if (gVariables.GetValue(2000001) == 0) {
      EXPECT_TRUE(gPlayer.forcedRoute || frames > 1);
    }
  }
  EXPECT_EQ(gPlayer.x, 6) << "two steps right";
  EXPECT_EQ(gPlayer.forcedRoute, 0);
  EXPECT_GT(frames, 2) << "the next line waited for the route";
}

TEST_F(CharacterCommandsTest, ARouteGoesToOneCharacterAndTheRouteWaitHoldsForAll) {
  // 201 gives the player a short route and event 3 a longer one (waits of 2 and 12 frames); 202 then
  // holds the next line until neither runs a forced route.
  gPlayer.MoveTo(8, 8, 1);
  Zere_Event& other = test::AddMapEvent(5, {});
  Zere_Event& e3 = test::AddMapEvent(3, {});
  e3.MoveTo(4, 4, 1);
  // Neither route has the wait flag, so both 201 commands and the 202 run within the first frame,
  // as the checks after it require.
  Zere_Event& runner = test::AddMapEvent(0, Program({MoveRouteCommand(-2, Route({{47, {2}, ""}})),
                                                     MoveRouteCommand(3, Route({{47, {12}, ""}})), Command({202}),
                                                     test::VariableOperation(2000001, 1, 0, 0, 0)}));
  runner.startRequest = 1;
  test::RunFrames(1);
  EXPECT_EQ(gPlayer.forcedRoute, 1);
  EXPECT_EQ(e3.forcedRoute, 1);
  EXPECT_EQ(other.forcedRoute, 0) << "a route goes to its one character";
  EXPECT_EQ(Main().waitingForRoutes, 1);
  bool heldForTheEvent = false;
  int frames = 0;
  while (gVariables.GetValue(2000001) == 0 && frames < 100) {
    gPlayer.Update(false, true);
    test::RunFrames(1);
    ++frames;
    // This needs a frame in which the player is done, event 3 is not, and the variable is still 0.
    // The waits of 2 and 12 leave a gap for it; with equal waits the check could not tell a wait
    // for all from a wait for the player.
    if (gVariables.GetValue(2000001) == 0 && !gPlayer.forcedRoute && e3.forcedRoute) heldForTheEvent = true;
  }
  EXPECT_EQ(gVariables.GetValue(2000001), 1);
  EXPECT_TRUE(heldForTheEvent) << "the player's end alone did not release the wait";
  EXPECT_EQ(e3.forcedRoute, 0);
  EXPECT_EQ(gPlayer.forcedRoute, 0);
  EXPECT_EQ(Main().waitingForRoutes, 0);
}

TEST_F(CharacterCommandsTest, ForcedRouteOverAForcedRouteKeepsTheSavedRoute) {
  Zere_Event& e = test::AddMapEvent(2, {});
  // The two steps tell this route apart from the forced ones, which have one step each: a saved
  // size of 1 would mean that a forced route had replaced it.
  e.route = Route({{8, {}, ""}, {9, {}, ""}}, 0x01);
  e.routeIndex = 1;
  RunMain(Program({MoveRouteCommand(2, Route({{47, {100}, ""}}))}), 1, 0);
  // Without a forced route in effect, the second command would have nothing to leave alone.
  ASSERT_EQ(e.forcedRoute, 1);
  EXPECT_EQ(e.savedRouteIndex, 1);
  RunMain(Program({MoveRouteCommand(2, Route({{47, {5}, ""}}))}), 1, 1);
  EXPECT_EQ(e.savedRoute.steps.size(), 2u) << "the page route saved first stays";
  EXPECT_EQ(e.savedRouteIndex, 1);
  EXPECT_EQ(e.route.steps[0].args[0], 5);
}

// Erasing with a length only notes that length and the present opacity, here 10 and 200, and the
// fade happens later. Length 0 sets the opacity to 0 at once. Target -1 is the running event here,
// and erasing it ends its program.
TEST_F(CharacterCommandsTest, EraseFadesEventsAndEndsTheProgramOfThisOne) {
  Zere_Event& other = test::AddMapEvent(3, {});
  other.opacity = 200;
  RunMain(Program({Command({173, 3, 10}), test::VariableOperation(2000001, 1, 0, 0, 0)}), 1, 0);
  EXPECT_EQ(other.eraseLength, 10);
  EXPECT_EQ(other.eraseOpacity, 200);
  EXPECT_EQ(other.opacity, 200) << "the fade runs in the event's update";
  EXPECT_EQ(gVariables.GetValue(2000001), 0) << "the next line waits for the next frame";
  test::RunFrames(1);
  EXPECT_EQ(gVariables.GetValue(2000001), 1);

  gMap.events.clear();
  gMap.events.reserve(4);
  Zere_Event& next = test::AddMapEvent(9, Program({test::VariableOperation(2000002, 1, 0, 0, 0)}));
  Zere_Event& self = test::AddMapEvent(4, Program({Command({173, -1, 0}), test::VariableOperation(2000003, 1, 0, 0, 0)}));
  self.startRequest = next.startRequest = 0;
  self.startRequest = 1;
  test::RunFrames(1);
  EXPECT_EQ(self.opacity, 0) << "fade 0 erases at once";
  EXPECT_EQ(self.eraseLength, 0);
  EXPECT_EQ(gVariables.GetValue(2000003), 0) << "its program ended";
  // The interpreter must be released as well, or the other event started below could never run.
  EXPECT_EQ(Main().eventId, -1);
  next.startRequest = 1;
  test::RunFrames(2);
  EXPECT_EQ(gVariables.GetValue(2000002), 1);

  const int32_t common = test::AddCommonEvent(Program({Command({173, -1, 0})}));
  (void)common;
  // Started with event id -1, so the command has no event to erase and reports that instead.
  Main().Start(&gCommonEvents.back().commands, -1, common);
  test::RunFrames(1);
  EXPECT_EQ(TakeReports().size(), 1u) << "a common event cannot be erased";
}

// The chip change of a 3 x 3 rectangle of autotile slot 5 on a layer of base tiles.
TEST_F(CharacterCommandsTest, ChipChangeReshapesTheRectanglesEdgeAndSurroundings) {
  gDataVersion = 10000;
  gBasicData.utf8 = 1;
  // The operands are layer, x, y, width, height and chip, with layers counted from 1 although Cell
  // counts from 0. A slot is stored as (slot + 1) * 100000 plus a four-digit shape: slot 5 in the
  // centre gives 600000 + 4444.
  Run(Command({242, 1, 2, 2, 3, 3, 5}));
  auto cell = [](int32_t x, int32_t y) { return gMap.mapData.Cell(0, x, y); };
  EXPECT_EQ(cell(3, 3), 604444) << "centre";
  EXPECT_EQ(cell(2, 2), 600214) << "top-left";
  EXPECT_EQ(cell(3, 2), 602244) << "top-middle";
  EXPECT_EQ(cell(4, 4), 604120) << "bottom-right";
  EXPECT_EQ(cell(1, 1), 0) << "base tiles around keep their values";

  // The corner tile at 0, 0 would have the shape 0214 if the map's edge counted as different.
  SizeMap(20, 15);
  Run(Command({242, 1, 0, 0, 3, 3, 5}));
  EXPECT_EQ(cell(0, 0), 604444) << "neighbours off the map count as the same";

  const struct {
    int32_t chip, value;
  } literals[] = {{8, 0}, {3, 400000}, {0, 104444}};  // a lone autotile joins nothing; slot 0 is never shaped
  for (const auto& l : literals) {
    SizeMap(20, 15);
    Run(Command({242, 2, 5, 5, 1, 1, l.chip}));
    EXPECT_EQ(gMap.mapData.Cell(1, 5, 5), l.value) << "chip " << l.chip;
  }
}

// The chip comes from a variable holding 20. Version 10000 with utf8 set reads it as autotile slot
// 20, stored as 21 * 100000 with shape 0; the other two settings give base tile 4.
TEST_F(CharacterCommandsTest, ChipChangeTileIndexByVersionAndRefusals) {
  gVariables.SetValue(2000000, 20);
  const struct {
    int32_t version, utf8, value;
  } cases[] = {{225, 1, 4}, {10000, 1, 2100000}, {10000, 0, 4}};
  for (const auto& c : cases) {
    SizeMap(20, 15);
    gDataVersion = c.version;
    gBasicData.utf8 = c.utf8;
    Run(Command({242, 1, 1, 1, 1, 1, 2000000}));
    EXPECT_EQ(gMap.mapData.Cell(0, 1, 1), c.value) << "version " << c.version;
  }
  gDataVersion = 10000;
  gBasicData.utf8 = 1;
  // Layers 0 and 4 lie outside 1 to 3, and x = 20 and y = 15 are one past the last column and row.
  // The command leaves the tiles alone without a report, as the last check of this test shows.
  const std::vector<std::vector<int32_t>> refused = {
      {242, 0, 1, 1, 1, 1, 3}, {242, 4, 1, 1, 1, 1, 3}, {242, 1, 20, 1, 1, 1, 3}, {242, 1, 1, 15, 1, 1, 3}};
  for (const auto& args : refused) {
    SizeMap(20, 15);
    Run(Command(args));
    for (int layer = 0; layer < 3; ++layer) EXPECT_EQ(gMap.mapData.Cell(layer, 1, 1), 0) << args[1];
  }
  SizeMap(20, 15);
  gVariables.SetValue(2000000, 64);
  Run(Command({242, 1, 1, 1, 1, 1, 2000000}));
  EXPECT_EQ(gMap.mapData.Cell(0, 1, 1), 0) << "an index at the end of the flag table";

  SizeMap(20, 15);
  gMap.mapData.Cell(0, 4, 5) = 704444;  // another autotile beside the rectangle
  // The shaping covers one tile more on each side than the rectangle, so the tile at 4, 5 is
  // visited and, having no equal neighbour, drops from 704444 to 700000.
  Run(Command({242, 1, 5, 5, 0, 0, 3}));
  EXPECT_EQ(gMap.mapData.Cell(0, 5, 5), 0) << "a rectangle of width 0 changes no tile";
  EXPECT_EQ(gMap.mapData.Cell(0, 4, 5), 700000) << "but its range is re-shaped";
  EXPECT_TRUE(TakeReports().empty());
}

// The nine flags run row by row with the tile itself in the middle, and the digits stand for the
// top-left, top-right, bottom-left and bottom-right quarters. A quarter is 1 if only the neighbour
// above or below it matches, 2 if only the one beside it, 3 for both, and 4 if the diagonal
// matches too. With matches to the right, below and diagonally between them, the quarters are 0,
// 2, 1 and 4, hence 214.
TEST(AutotileCodeTest, EachQuarterJoinsItsNeighbours) {
  const struct {
    std::array<uint8_t, 9> same;
    int32_t code;
  } cases[] = {
      {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0},       {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 4444},
      {{0, 1, 0, 1, 1, 1, 0, 1, 0}, 3333},    {{0, 0, 0, 0, 1, 1, 0, 1, 1}, 214},
      {{0, 1, 0, 0, 1, 0, 0, 1, 0}, 1111},    {{0, 0, 0, 1, 1, 1, 0, 0, 0}, 2222},
      {{1, 1, 0, 1, 0, 0, 0, 0, 0}, 4120},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputeAutotileCode(c.same), c.code) << c.code;
}

// Scroll distances are kept in quarter pixels: 3 pixels give 12, and 2 tiles give 2 * 32 * 4 =
// 256. Bit 0x200 makes the operands pixels instead of tiles. The directions use 4 for left and 8
// for up.
TEST_F(CharacterCommandsTest, ScrollByDistanceBackToThePlayerAndTheLock) {
  Run(Command({281, 0x200 | 0x80, 3, 0}));
  EXPECT_EQ(gMap.scrollRestX, 12) << "3 pixels";
  Run(Command({281, 0x80, 2, -1}));
  EXPECT_EQ(gMap.scrollRestX, 2 * 32 * 4);
  EXPECT_EQ(gMap.scrollDirY, 8);
  EXPECT_EQ(Main().waitingForScroll, 0);

  gPlayer.MoveTo(30, 20, 1);
  gMap.scrollRestX = gMap.scrollRestY = 0;  // the scroll before is done
  gMap.displayX = 400, gMap.displayY = 100;
  Run(Command({281, 0x81}));
  EXPECT_EQ(gMap.scrollRestX, 400) << "a 20 x 15 map keeps the origin at 0";
  EXPECT_EQ(gMap.scrollDirX, 4);
  EXPECT_EQ(gMap.scrollRestY, 100);

  // The player's middle is at half-tile 31, or 496 pixels; less half the screen, 320, that leaves
  // 176 pixels, which is 704 quarter pixels.
  gMap.loopsX = 1;
  gMap.scrollRestX = gMap.scrollRestY = 0;
  gMap.displayX = 0;
  Run(Command({281, 0x81}));
  EXPECT_EQ(gMap.scrollRestX, 2 * (31 * 32 - 640)) << "a looping axis is not clamped";
  gMap.loopsX = 0;

  RunMain(Program({Command({281, 0x100 | 0x00, 1, 0})}), 1);
  EXPECT_EQ(Main().waitingForScroll, 1) << "bit 8 waits for the scroll";
  test::RunFrames(1);
  EXPECT_FALSE(Main().IsIdle()) << "still scrolling";
  // Ends the scroll by hand, so the wait is seen to depend on the remaining distance.
  gMap.scrollRestX = gMap.scrollRestY = 0;
  test::RunFrames(2);
  EXPECT_TRUE(Main().IsIdle()) << "the scroll has ended";
  Run(Command({281, 2}));
  EXPECT_EQ(gSystem.characterShiftSetting, 1) << "locked";
  Run(Command({281, 3}));
  EXPECT_EQ(gSystem.characterShiftSetting, 0);
}

// The low four bits choose a character effect (1) or a zoom (2), and the bits above hold the
// effect's number. Target -2 is the player. In the first case 150, 0 and -200 are limited to 100,
// 0 and -100, then raised by 100 and packed as 200, 100 and 0. The player is not reset between
// cases, so each check looks only at the field its own effect sets.
TEST_F(CharacterCommandsTest, CharacterAndZoomEffects) {
  const struct {
    int32_t effect;
    std::vector<int32_t> values;
    bool (*check)(const Zere_Character&);
    const char* what;
  } cases[] = {
      {0, {150, 0, -200}, [](const Zere_Character& c) {
         return c.colourTone == std::array<int32_t, 3>{200 * 65536 + 100 * 256 + 0, 12, 12};
       }, "flash, channels kept to -100..100"},
      {1, {3, 4, 5}, [](const Zere_Character& c) {
         return c.vibration == std::array<int32_t, 7>{3, 4, 5, 12, 24, 0, 0};
       }, "shake"},
      {3, {0, 0, 0}, [](const Zere_Character& c) { return c.flash[1] == 12 && c.flash[3] == 1; }, "blink"},
      {6, {9}, [](const Zere_Character& c) { return c.height == 9; }, "height"},
      {8, {5}, [](const Zere_Character& c) { return c.walkingInPlace == 1; }, "animation flag 5 gives 1"},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> args = {290, 1 | (c.effect << 4), 12, -2, 0};
    args.insert(args.end(), c.values.begin(), c.values.end());
    Run(Command(args));
    EXPECT_TRUE(c.check(gPlayer)) << c.what;
  }
  Run(Command({290, 1 | (6 << 4), 0, 77, 0, 5}));  // no character 77: nothing
  Run(Command({290, 2, 10, 0, 0, 320, 240, 0}));
  EXPECT_EQ(gMap.zoomTarget, 1) << "zoom 0 zooms to 1 percent";
  EXPECT_EQ(gMap.panFramesLeft, 10);
  EXPECT_EQ(gMap.panTargetX, 320);
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
