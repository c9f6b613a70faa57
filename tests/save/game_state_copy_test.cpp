// Game state is a value: a snapshot copied from the live state stays as it was whatever the live state does
// afterwards, holds its own interpreters and call chains, keeps its system state when it is moved, and can be
// written after the live map it came from is gone.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "authoring/save_record_writers.h"
#include "data/database.h"
#include "files/save_buffer.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/parallel_event_entry.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "variables/zere_variables.h"

namespace {

// What a save file's snapshot holds of the game state.
struct GameState {
  Zere_Map map;
  Zere_System system;
  Zere_Variables variables;
  Zere_Player player;
  PictureList pictures;
  Database database;
};

class GameStateCopyTest : public test::FreshGameTest {
 protected:
  // The live map: map 4 with two events, the first running its parallel page in the middle of its program,
  // a parallel common event with a call in progress, and two tilesets.
  GameStateCopyTest() {
    gMap.mapId = 4;
    gMap.tileSets.resize(2);
    gMap.tileSets[1].name = "town";
    for (int32_t id : {0, 1}) {
      Zere_Event& event = gMap.events.emplace_back();
      event.id = id;
      event.x = 2 + id;
      event.commands.resize(4);
    }
    Zere_Event& first = gMap.events[0];
    gMapEventInterpreters.makeParallel(first.parallel);
    first.parallel->Start(&first.commands, first.id, -1);
    first.parallel->line = 2;
    first.parallel->waitFrames = 1000;  // waits whatever update runs it
    gMap.parallelCommonEvents.resize(1);
    Zere_Interpreter& common = HoldNewInterpreter(gMap.parallelCommonEvents[0].interpreter);
    common.children.emplace_back().commonEventId = 8;
    gPlayer.followers.resize(5);
    gPlayer.followers[2].graphic = "third.png";
    gPictures.pictures.emplace_back().number = 12;
    gSystem.stringList = {"kept"};
    gMainInterpreter->children.emplace_back().commonEventId = 3;
  }

  static GameState CopyOfLive() {
    GameState s;
    s.map = gMap;
    s.system = gSystem;
    s.variables = gVariables;
    s.player = gPlayer;
    s.pictures = gPictures;
    s.database = gChangeableDatabase;
    return s;
  }
};

TEST_F(GameStateCopyTest, SnapshotStaysAsCopiedWhileTheLiveStateChanges) {
  const GameState snapshot = CopyOfLive();
  gMap.events[0].x = 40;
  gMap.events[0].parallel->line = 3;
  gMap.events.pop_back();
  gMap.parallelCommonEvents[0].interpreter->children.clear();
  gMap.tileSets[1].name = "changed";
  gPlayer.followers[2].graphic = "";
  gPictures.pictures[0].number = 99;
  gSystem.mainInterpreter->children[0].commonEventId = 77;

  ASSERT_EQ(snapshot.map.events.size(), 2u);
  EXPECT_EQ(snapshot.map.events[0].x, 2);
  ASSERT_TRUE(snapshot.map.events[0].parallel);
  EXPECT_EQ(snapshot.map.events[0].parallel->line, 2);
  EXPECT_EQ(snapshot.map.parallelCommonEvents[0].interpreter->children.size(), 1u);
  EXPECT_EQ(snapshot.map.tileSets[1].name, "town");
  EXPECT_EQ(snapshot.player.followers[2].graphic, "third.png");
  EXPECT_EQ(snapshot.pictures.pictures[0].number, 12);
  ASSERT_TRUE(snapshot.system.mainInterpreter);
  EXPECT_EQ(snapshot.system.mainInterpreter->children.at(0).commonEventId, 3)
      << "the main interpreter's child is the copy's own";
}

// The system state has no move: moving a snapshot copies it, so the source keeps its own.
TEST_F(GameStateCopyTest, MovingASnapshotCopiesItsSystemState) {
  GameState source = CopyOfLive();
  GameState moved(std::move(source));
  GameState assigned;
  assigned = std::move(moved);
  EXPECT_EQ(source.system.stringList, std::vector<std::string>{"kept"});
  ASSERT_TRUE(source.system.mainInterpreter);
  EXPECT_EQ(source.system.mainInterpreter->children.size(), 1u);
  EXPECT_EQ(moved.system.stringList, std::vector<std::string>{"kept"});
  EXPECT_TRUE(source.map.events.empty()) << "the map itself moves";
  EXPECT_EQ(assigned.map.events.size(), 2u);
  EXPECT_EQ(assigned.system.mainInterpreter->children.at(0).commonEventId, 3);
}

// Deferred writes write a snapshot again later: neither the live map nor the characters' sprites may be
// reached from it by then.
TEST_F(GameStateCopyTest, SnapshotIsWrittenAfterTheLiveMapWasReplaced) {
  for (Zere_Event& event : gMap.events) event.sprite = reinterpret_cast<CharacterSprite*>(alignof(void*));
  gPlayer.sprite = gMap.events[0].sprite;
  GameState snapshot = CopyOfLive();
  const std::vector<uint8_t> before = test::SavedBytes(snapshot.map);
  const std::vector<uint8_t> player = test::SavedBytes(snapshot.player);
  gMap = Zere_Map();
  gPlayer = Zere_Player();
  EXPECT_EQ(test::SavedBytes(snapshot.map), before);
  EXPECT_EQ(test::SavedBytes(snapshot.player), player);

  // The copied event runs its own program, at the line it had reached.
  Zere_Event& copied = snapshot.map.events[0];
  gMapEventInterpreters.runParallel(copied);
  EXPECT_EQ(copied.parallel->commands, &copied.commands);
  EXPECT_EQ(copied.parallel->line, 2);
}

TEST_F(GameStateCopyTest, CopiedInterpreterKeepsItsOwnProgramAndNoTextInput) {
  auto source = std::make_unique<Zere_Interpreter>();
  source->ownCommands.resize(5);
  source->Start(&source->ownCommands, 1, -1);
  source->currentCommand = &source->ownCommands[3];
  source->textInputHandle = 17;
  Zere_Interpreter copy(*source);
  source->textInputHandle = 0;
  Zere_Interpreter moved(std::move(*source));
  source.reset();
  EXPECT_EQ(copy.commands, &copy.ownCommands);
  EXPECT_EQ(copy.currentCommand, &copy.ownCommands[3]) << "the current command of the copy's own program";
  EXPECT_EQ(copy.textInputHandle, 0) << "the text input stays with the interpreter that opened it";
  EXPECT_EQ(moved.currentCommand, &moved.ownCommands[3]);
}

}  // namespace
