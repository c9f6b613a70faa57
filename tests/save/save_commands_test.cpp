// The save and load commands (220), and the commands that read (221) and write (222) one variable of a save
// file, run by the main interpreter of a started game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/event_command.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/event_location.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/save_commands.h"
#include "interpreter/zere_interpreter.h"
#include "runtime/replay_record.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace {

using test::kSavedString;
using test::kSavedVariable;

// The first number is the command's code and the rest are its arguments: {220, 0, 3} saves to slot
// 3.
EventCommand Command(std::vector<int32_t> args) {
  EventCommand c;
  c.args = std::move(args);
  return c;
}

class SaveCommandsTest : public test::SaveGameTest {
 protected:
  // A load leaves the halt flag set in a global, which would otherwise carry over into the next
  // test.
  void TearDown() override {
    gEventsHalted = 0;
    test::SaveGameTest::TearDown();
  }
  // Runs the commands (and the end command) on `in` for one update.
  void Run(std::vector<EventCommand> commands, Zere_Interpreter& in = *gMainInterpreter) {
    // Start gets the list's address, so the list lives in the fixture and not in this call.
    program_ = std::move(commands);
    program_.push_back(Command({-1}));
    in.Start(&program_, 0, -1);
    // A load inside this update renews the main interpreter, so `in` is not touched afterwards.
    in.Update();
  }
  std::vector<EventCommand> program_;
  test::RuntimeErrorCapture reports_;
};

TEST_F(SaveCommandsTest, SaveToASlotNumberOrANamedFile) {
  ChangeLiveGame(3);
  gVariables.SetString(3000001, "Save\\\\Named.sav");
  // The three bytes 1, 2, 1 are the compiled form of one backslash; the length is 4 + 3 + 9 = 16.
  gVariables.SetString(3000002, std::string("Save\x01\x02\x01Other.sav", 16));
  // The last argument is a slot number or, as with 3000001, the ID of a string variable that holds
  // the file name.
  Run({Command({220, 0, 3}), Command({220, 0, 3000001}), Command({220, 0, 3000002})});
  EXPECT_TRUE(game_.Exists(SlotFile(3)));
  EXPECT_TRUE(game_.Exists("save/named.sav")) << "doubled backslashes become one";
  EXPECT_TRUE(game_.Exists("save/other.sav")) << "a compiled backslash becomes one";
  // Four backslashes in a row end as one, so halving each pair a single time would not be enough.
  EXPECT_EQ(CleanSaveFileName("a\\\\\\\\b"), "a\\b");
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
}

TEST_F(SaveCommandsTest, NamesThatLeaveTheGameFolderAreRefused) {
  // The last name stays inside the game folder but is refused as well, because "./" is not
  // accepted.
  for (const char* name : {"..\\x.sav", "C:\\x.sav", "a/../b.sav", "./x.sav"}) {
    reports_.Clear();
    gVariables.SetString(3000001, name);
    // Saving, writing a variable and reading one each check the name themselves, hence three
    // reports for each name.
    Run({Command({220, 0, 3000001}), Command({222, 2000001, 3000001, 2000002}),
         Command({221, 2000001, 3000001, 2000002})});
    ASSERT_EQ(reports_.Reports().size(), 3u) << name;
    for (const RuntimeErrorRecord& r : reports_.Reports()) {
      EXPECT_EQ(r.line1, "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
      EXPECT_EQ(r.line2, name);
      EXPECT_TRUE(r.flushSaves);
    }
  }
  // A refused write must not be queued either, or a later flush would still try it.
  EXPECT_TRUE(gSaveManager.pending.empty());
}

TEST_F(SaveCommandsTest, LoadInTheMainEventHaltsTheInterpretersParallelLoadIsRefused) {
  ChangeLiveGame(5);
  Run({Command({220, 0, 1})});
  // Differs from the saved 5, so the value shows whether a load took place.
  gVariables.SetValue(kSavedVariable, 0);

  Zere_Interpreter parallel;
  parallel.isParallel = 1;
  Run({Command({220, 1, 1})}, parallel);
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_EQ(reports_.Reports()[0].line1,
            "【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！");
  EXPECT_EQ(gVariables.GetValue(kSavedVariable), 0) << "nothing loaded";
  EXPECT_EQ(gEventsHalted, 0);

  // The value afterwards tells the outcomes apart: 0 means not loaded, 5 loaded and stopped there,
  // 77 loaded but the old program ran on.
  Run({Command({220, 1, 1}), Command({121, kSavedVariable, 77, 0, 0})});
  EXPECT_EQ(gVariables.GetValue(kSavedVariable), 5) << "loaded, and the next line did not run";
  EXPECT_EQ(gCurrentInterpreter, nullptr) << "the renewed main interpreter is not the one that ran";
  EXPECT_EQ(FormatEventLocation(), "処理地点:【マップEv 0 行 0 】") << "the published point of the load";
  EXPECT_EQ(gEventsHalted, 1);
  EXPECT_EQ(gSceneController.stateReplaced, 1);
  EXPECT_EQ(gSceneController.transitionRunning, 1) << "the loaded game comes in through the transition";
  EXPECT_EQ(gSceneController.transitionPrepared, 0) << "frames are drawn again at once";
  EXPECT_TRUE(gMainInterpreter->IsIdle());
  EXPECT_EQ(gMainInterpreter->updating, 0) << "the renewed interpreter's update has returned";
}

TEST_F(SaveCommandsTest, ALoadInACalledCommonEventRightAfterADatabaseRangeErrorEndsItsRunThere) {
  ChangeLiveGame(5);
  Run({Command({220, 0, 1})});
  gVariables.SetValue(kSavedVariable, 0);
  // The callee reads item 9 of user-database type 0, which has one item (a range error: reported, and its
  // location reported again after the command), and loads slot 1 at once: the load destroys the callee,
  // whose run ends without reading anything of it.
  gUserDatabase.types = {test::MakeDatabaseType({1000}, 1)};
  CommonEvent callee;
  callee.commands = {Command({121, kSavedVariable, 1000000009, 0, 0}), Command({220, 1, 1}),
                     Command({121, kSavedVariable, 77, 0, 0}), Command({-1})};
  gCommonEvents.push_back(callee);
  // The callee is appended behind whatever common events the game already has; command 210 names
  // it as 500000 plus its index.
  const int32_t index = int32_t(gCommonEvents.size()) - 1;
  // Drops whatever came before, so that the count below covers the callee's run alone.
  reports_.Clear();
  Run({Command({210, 500000 + index, 0})});
  EXPECT_EQ(gVariables.GetValue(kSavedVariable), 5) << "loaded, and the callee's next line did not run";
  EXPECT_EQ(gEventsHalted, 1);
  EXPECT_EQ(gDatabaseRangeError, 0) << "the range error does not outlive the replaced game";
  EXPECT_EQ(reports_.Reports().size(), 1u)
      << "only the read's own report, the range error's is silent: "
      << testing::PrintToString(reports_.Lines());
}

TEST_F(SaveCommandsTest, LoadAndRestartIsAllowedInAParallelEvent) {
  ChangeLiveGame(5);
  Run({Command({220, 0, 1})});
  Zere_Interpreter parallel;
  parallel.isParallel = 1;
  // Option 2 loads and restarts. Unlike the plain load, option 1, it is accepted from a parallel
  // interpreter.
  Run({Command({220, 2, 1}), Command({121, kSavedVariable, 77, 0, 0})}, parallel);
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
  EXPECT_EQ(gEventsHalted, 1) << "the restart halts the interpreters";
  // Rules out only the 77 of the following command; what the variable holds during the restart is
  // left open.
  EXPECT_NE(gVariables.GetValue(kSavedVariable), 77) << "the next line did not run";
  EXPECT_EQ(gReplayMode, 1) << "the game restarts from the file's input record";
  // The replay mode is a global that this fixture's own TearDown does not reset.
  gReplayMode = 0;
}

TEST_F(SaveCommandsTest, ASaveCopiesTheInputAcceptanceFlagsIntoTheSystemRecordFirst) {
  // Filled with ones so that each zero found after the save must have been copied from the live
  // input flags.
  gSystem.savedInputAcceptance.fill(1);
  gInput.acceptConfirm = 0;  // input 0
  gInput.playerCancel = 0;   // input 1, player flag
  gInput.acceptUp = 0;       // input 3, stored last of the seven pairs
  gInput.playerDown = 0;     // input 4, player flag
  gInput.acceptKeys[5] = 0;
  gInput.acceptPad = 0;
  Run({Command({220, 0, 2})});
  std::array<uint8_t, INPUT_ACCEPTANCE_BYTES> expect;
  expect.fill(1);
  // Pairs (input, player) of inputs 0, 1, 2, 4, 5, 6, 3; then the 256 keys; then the mouse and the pad.
  expect[0] = 0;       // input 0
  // Each pair holds the input's own flag and then the player's: input 1 is the second pair, bytes
  // 2 and 3.
  expect[3] = 0;       // player flag of input 1
  // Input 4 is the fourth pair because input 3 is stored last, so its bytes are 6 and 7.
  expect[7] = 0;       // player flag of input 4
  expect[12] = 0;      // input 3
  expect[14 + 5] = 0;  // key 5
  // Seven pairs take bytes 0 to 13 and the keys 14 to 269, which puts the mouse at 270 and the pad
  // at 271.
  expect[271] = 0;     // the pad
  EXPECT_EQ(gSystem.savedInputAcceptance, expect);
  EXPECT_TRUE(game_.Exists(SlotFile(2)));
}

TEST_F(SaveCommandsTest, WritesWaitForTheSaveCommandWhichFlushesThemFirst) {
  gVariables.SetValue(2000001, 2000010);  // the variable ID in the file, read by option bit 0
  gVariables.SetValue(2000002, 123);  // the value written
  // With option 1 the third argument names a variable that holds the ID, so the first write goes
  // to 2000010; with option 0 it is the ID itself, 2000011. Both only queue the value 123 for slot
  // 4.
  Run({Command({222, 2000002, 4, 2000001, 1}), Command({222, 2000002, 4, 2000011, 0})});
  EXPECT_FALSE(game_.Exists(SlotFile(4)));
  // Slot 4 has no file yet, so these reads must be answered from the queued writes.
  Run({Command({221, 2000003, 4, 2000001, 1}), Command({221, 3000002, 4, 2000011, 0})});
  EXPECT_EQ(gVariables.GetValue(2000003), 123) << "read back through the ID held by variable 1";
  EXPECT_EQ(gVariables.GetString(3000002), "<<ERROR>>") << "a number variable of the file read as a string";
  // Saves slot 5, not 4: the flush covers the pending writes of other slots too.
  Run({Command({220, 0, 5})});
  EXPECT_TRUE(game_.Exists(SlotFile(4))) << "the save command flushed the pending write first";
  // A fresh manager holds nothing in memory, so the values below must come from the file on disk.
  ReplaceSaveManager(SaveManager());
  EXPECT_EQ(gSaveManager.ReadValueFromFile(4, 2000010, "Save/SaveData"), 123);
  EXPECT_EQ(gSaveManager.ReadValueFromFile(4, 2000011, "Save/SaveData"), 123);
}

}  // namespace
