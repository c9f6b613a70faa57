// A return to the title and a load replace the game while an interpreter waits for typed text: the open
// input is cancelled in the old game, so its base text never reaches the new one, and the platform's input
// line is deleted. The test-play reload keeps the game: it deletes the platform's input line and leaves the
// target as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_command.h"
#include "interpreter/event_data_reload.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/parallel_event_entry.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "platform/input/text_input.h"
#include "runtime/title_restart.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace {

constexpr int32_t kTarget = 3000004;  // string variable 4
constexpr int32_t kTypedAppend = 3 | 1 << 8;  // command 122: typed text added to the target's text

// Where the input is opened: by the main interpreter itself, by a common event it called, or by a parallel
// common event.
enum class Opener { kMain, kCalledEvent, kParallelEvent };

const char* Name(Opener opener) {
  switch (opener) {
    case Opener::kMain: return "the main interpreter";
    case Opener::kCalledEvent: return "a called common event";
    default: return "a parallel common event";
  }
}

class OpenTextInputReplacementTest : public test::SaveGameTest {
 protected:
  // Opens a text input into kTarget, which holds "OLD" (the input's base text); the platform's handle.
  int OpenInput(Opener opener) {
    gVariables.SetString(kTarget, "OLD");
    Zere_Interpreter& main = *gMainInterpreter;
    switch (opener) {
      case Opener::kMain:
        main.Start(&program_, -1, -1);
        main.Update();
        break;
      case Opener::kCalledEvent:
        main.children.emplace_back().Start(&program_, -1, 0);
        main.Update();
        break;
      case Opener::kParallelEvent: {
        ParallelEventEntry& entry = gMap.parallelCommonEvents.emplace_back();
        HoldNewInterpreter(entry.interpreter).Start(&program_, -1, 0);
        entry.interpreter->isParallel = 1;
        entry.interpreter->Update();
        break;
      }
    }
    return platform::GetActiveTextInput();
  }

  // What the replaced game left: the target as the new game has it, the platform's input deleted.
  static void ExpectNothingCarriedOver(int handle, const std::string& targetInNewGame) {
    EXPECT_EQ(gVariables.GetString(kTarget), targetInNewGame) << "the old game's base text reached the new one";
    EXPECT_EQ(platform::GetTextInputStatus(handle), -1) << "the platform's input line was never deleted";
    EXPECT_EQ(platform::GetActiveTextInput(), 0);
    EXPECT_EQ(gSceneController.textInputOpen, 0);
  }

  std::vector<EventCommand> program_ = [] {
    std::vector<EventCommand> list(2);
    list[0].args = {122, kTarget, kTypedAppend, 8};
    list[1].args = {COMMAND_END};
    return list;
  }();
};

TEST_F(OpenTextInputReplacementTest, AReturnToTheTitleCancelsTheInputInTheOldGame) {
  for (Opener opener : {Opener::kMain, Opener::kCalledEvent, Opener::kParallelEvent}) {
    SCOPED_TRACE(Name(opener));
    const int handle = OpenInput(opener);
    ASSERT_NE(handle, 0) << "no input opened";
    ASSERT_EQ(gSystem.textInputState, 1);
    RunTitleRestart(state_);
    ExpectNothingCarriedOver(handle, "");
    EXPECT_EQ(gSystem.textInputState, 0) << "a fresh game's input state";
    EXPECT_TRUE(gMap.parallelCommonEvents.empty());
    EXPECT_EQ(gMainInterpreter->textInputHandle, 0);
  }
}

TEST_F(OpenTextInputReplacementTest, ALoadCancelsTheInputInTheOldGame) {
  gVariables.SetString(kTarget, "saved");
  ASSERT_TRUE(gSaveManager.SaveToFile(1, "Save/SaveData"));
  for (Opener opener : {Opener::kMain, Opener::kCalledEvent, Opener::kParallelEvent}) {
    SCOPED_TRACE(Name(opener));
    const int handle = OpenInput(opener);
    ASSERT_NE(handle, 0) << "no input opened";
    ASSERT_TRUE(gSaveManager.LoadFile(1, true, false, "Save/SaveData"));
    ExpectNothingCarriedOver(handle, "saved");
    EXPECT_EQ(gMainInterpreter->textInputHandle, 0);
    gSceneController.stateReplaced = 0;  // as the play scene's set-up after the load leaves it
  }
}

// The reload sets the main interpreter up again: its input line goes, the target keeps the text it holds
// (written there while the input was open, not the input's base text), and the open flag and the input's
// result wait for the next frame's set-up.
TEST_F(OpenTextInputReplacementTest, ATestPlayReloadDeletesTheInputAndKeepsTheTarget) {
  const int handle = OpenInput(Opener::kMain);
  ASSERT_NE(handle, 0) << "no input opened";
  gVariables.SetString(kTarget, "written meanwhile");
  ReloadEventData();
  EXPECT_EQ(gVariables.GetString(kTarget), "written meanwhile") << "the reload wrote the input's base text";
  EXPECT_EQ(platform::GetTextInputStatus(handle), -1) << "the platform's input line was never deleted";
  EXPECT_EQ(platform::GetActiveTextInput(), 0);
  EXPECT_EQ(gMainInterpreter->textInputHandle, 0);
  EXPECT_EQ(gSceneController.textInputOpen, 1) << "the next frame's set-up clears it";
  EXPECT_EQ(gSystem.textInputState, 1) << "the next frame's set-up sets it";
}

}  // namespace
