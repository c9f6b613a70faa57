#include "runtime/run_zere.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "folder_files.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "platform/event_injection.h"
#include "platform/hooks.h"
#include "platform/input/scripted_devices.h"
#include "platform/platform.h"
#include "runtime/replay_record.h"
#include "runtime/shutdown.h"
#include "runtime/step_list.h"
#include "runtime/window_title.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "support/allocation_limit.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

class RunZereTest : public test::FreshGameTest {};

TEST_F(RunZereTest, EmptyLoopEndsOnAPushedQuitEventWithExitCodeZero) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  int passes = 0;
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [&](int pass) {
    passes = pass + 1;
    if (pass == 2) platform::PushQuitEvent();
    return pass < 100;  // safety stop, never reached when the quit event works
  };
  EXPECT_EQ(RunZere({game.Path()}, options), 0);
  platform::PlatformQuit();
  EXPECT_EQ(passes, 3) << "the loop must end at the pass after the quit event";
}

}  // namespace

namespace {

int gTitleRestarts = 0;

TEST_F(RunZereTest, TitleRestartFollowsEveryReturnToTheTitleAndQuitEndsTheMainLoop) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  test::DatabaseFolderScope folders(game);
  gTitleRestarts = 0;
  gRuntimeStepObserver = [](const char* name) {
    gTitleRestarts += std::string(name) == "screens and caches";
  };
  int started = 0;
  std::vector<int32_t> framesAtPass;
  RunOptions options;
  options.hiddenWindow = true;
  options.onStarted = [&] { ++started; };
  options.onPass = [&](int pass) {
    framesAtPass.push_back(gSystem.frameCounter);
    if (pass == 2) gSceneController.sceneState = SCENE_TITLE;  // as the reset key does
    if (pass == 4) gReplayMode = gReplayEndRequest = 1;        // a replay that has ended
    if (pass == 7) gSceneController.sceneState = SCENE_QUIT;
    return pass < 100;
  };
  EXPECT_EQ(RunZere({game.Path()}, options), 0);
  gRuntimeStepObserver = nullptr;
  platform::PlatformQuit();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(gTitleRestarts, 3) << "the first start, the return to the title and the end of the replay";
  EXPECT_EQ(gReplayMode, 0);
  EXPECT_EQ(framesAtPass, (std::vector<int32_t>{1, 2, 3, 1, 2, 1, 2, 3}))
      << "each title restart starts the game state afresh";
}

}  // namespace

namespace {

TEST_F(RunZereTest, PlayRunsUnderTheGameTitleAfterStartUpAndEachTitleRestart) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  std::vector<std::string> titles;
  RunOptions options;
  options.hiddenWindow = true;
  options.onStarted = [&] { titles.push_back(platform::GetWindowTitle()); };
  options.onPass = [&](int pass) {
    if (pass == 0 || pass == 2) titles.push_back(platform::GetWindowTitle());
    if (pass == 1) gSceneController.sceneState = SCENE_TITLE;
    return pass < 2;
  };
  EXPECT_EQ(RunZere({game.Path()}, options), 0);
  platform::PlatformQuit();
  const std::string normal = WindowTitleText(-1);
  EXPECT_EQ(normal.find(TranslateText(u"起動中です、初期化処理を行っています")), std::string::npos);
  // During play the information overlay writes the normal title in its own form.
  const std::string inPlay =
      FormatText(TranslateText(u"%s%s 　%s　 F4:画面変更 / F8:情報変更"), "Game", "", "");
  EXPECT_EQ(titles, (std::vector<std::string>{normal, inPlay, inPlay}))
      << "after start-up, in play and after the return to the title";
}

// A clock that moves 1 us per reading and by every sleep; the scripted window becomes active once it
// reaches gActivateAtUs.
int64_t gClockUs = 0;
int64_t gActivateAtUs = INT64_MAX;
platform::ScriptedDevices* gScript = nullptr;

TEST_F(RunZereTest, AnInactiveWindowPausesPlayUnlessTheGameRunsInTheBackground) {
  constexpr int64_t kInactiveUs = 2'000'000;
  for (int8_t runInactive : {0, 1}) {
    test::TempGameFolder game;
    test::SmallGame small;
    small.runInactive = runInactive;
    test::WriteSmallGame(game, small);
    platform::ScriptedDevices devices;
    devices.windowActive = false;
    gScript = &devices;
    gClockUs = 1'000'000;
    gActivateAtUs = INT64_MAX;
    platform::SetClockSource({[] { return ++gClockUs; },
                              [](int64_t us) {
                                gClockUs += us;
                                if (gClockUs >= gActivateAtUs) gScript->windowActive = true;
                              }});
    platform::SetScriptedDevices(&devices);
    int64_t startedUs = 0, firstPassUs = 0;
    RunOptions options;
    options.hiddenWindow = true;
    options.onStarted = [&] {
      startedUs = gClockUs;
      gActivateAtUs = gClockUs + kInactiveUs;
    };
    options.onPass = [&](int pass) {
      if (pass == 0) firstPassUs = gClockUs;
      return pass < 2;
    };
    EXPECT_EQ(RunZere({game.Path()}, options), 0);
    platform::SetScriptedDevices(nullptr);
    platform::SetClockSource({});
    platform::PlatformQuit();
    if (runInactive == 0) {
      EXPECT_GE(firstPassUs, startedUs + kInactiveUs) << "no pass runs until the window is active again";
    } else {
      EXPECT_LT(firstPassUs, startedUs + 100'000) << "the game runs on in the background";
    }
  }
}

}  // namespace

namespace {

const char* gThrowAtStep = nullptr;
bool gRefuseFromThen = false;
std::unique_ptr<test::AllocationLimit> gLimit;
constexpr size_t kSmallAllocation = 64 * 1024;

// The first refused allocation: from then on, when asked, every allocation above a small size is refused.
void RefuseAnAllocation() {
  if (gRefuseFromThen) gLimit = std::make_unique<test::AllocationLimit>(kSmallAllocation);
  throw std::bad_alloc();
}

// Every file of the folder with its bytes.
// A refused allocation ends the run with status 1 and says why: in play through the runtime's report (the
// player dismisses it), during start-up and the title restart, where the report is silent, in a box. The run
// ends as any run does: "Zere.ini" written, the saves as they were. With every allocation above a small size
// refused from then on, the report's own drawing (a glyph page of 1 MiB) and the box cannot be made: the
// text goes to standard error, once, and the run ends with 1 all the same.
TEST_F(RunZereTest, ARefusedAllocationEndsTheRunWithItsMessageAndStatusOne) {
  const std::string kText = "The game ends because it ran out of memory.";
  const struct {
    const char* what;
    const char* step;  // the start-up or title restart step it is thrown before; null: in the second frame
    bool refuseFromThen;
  } cases[] = {
      {"in a frame", nullptr, false},
      {"at start-up", "databases", false},
      {"at the title restart", "common events", false},
      {"in a frame, and every large allocation from then on", nullptr, true},
      {"at start-up, and every large allocation from then on", "databases", true},
      {"at the title restart, and every large allocation from then on", "common events", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::FreshGame fresh;
    test::TempGameFolder game;
    test::SmallGame small;
    small.language = 1;
    test::WriteSmallGame(game, small);
    game.WriteFile("Save/SaveData01.sav", std::string("a save\0kept", 11));
    game.WriteFile("Save/Keep/SaveData00.sav", "another");
    const auto saves = test::FolderFiles(game, "Save");
    gThrowAtStep = c.step;
    gRefuseFromThen = c.refuseFromThen;
    gRuntimeStepObserver = [](const char* name) {
      if (gThrowAtStep && std::string(name) == gThrowAtStep) RefuseAnAllocation();
    };
    test::MessageBoxRecorder boxes;
    // A box drawn in a window needs glyph pages too: with large allocations refused it cannot be made.
    const auto recordBox = platform::GetHooks().messageBox;
    if (c.refuseFromThen) {
      platform::GetHooks().messageBox = [](const std::string&, const std::string&, int) -> int {
        throw std::bad_alloc();
      };
    }
    test::ScriptedModalWait wait;
    test::ExitTrap exitTrap;
    RunOptions options;
    options.hiddenWindow = true;
    options.onPass = [&](int pass) {
      if (!c.step && pass == 1) RefuseAnAllocation();
      return pass < 10;
    };
    int code = -100;
    testing::internal::CaptureStderr();
    try {
      if (RunZere({game.Path()}, options) != 0) ShutdownAndExit(1);  // as the program and the driver end
      ShutdownAndExit(0);
    } catch (const test::ProcessExit& exit) {
      code = exit.code;
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "a refused allocation left the run (the program would abort)";
    }
    gLimit.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    platform::GetHooks().messageBox = recordBox;
    gRuntimeStepObserver = nullptr;
    EXPECT_EQ(code, 1);
    if (!c.step && !c.refuseFromThen) {
      EXPECT_EQ(wait.Passes(), 1) << "the report waits for the player";
      EXPECT_TRUE(boxes.Boxes().empty());
    } else if (!c.refuseFromThen) {
      EXPECT_EQ(wait.Passes(), 0);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].title, "Error");
      EXPECT_EQ(boxes.Boxes()[0].text, kText);
    } else {
      EXPECT_EQ(wait.Passes(), 0) << "a report that cannot be drawn does not wait";
      EXPECT_EQ(test::Occurrences(err, kText + "\n"), 1u) << "the text on standard error, once: " << err;
    }
    if (!c.step) {
      EXPECT_EQ(game.ReadFile("Zere_ErrorLog.txt"), kText + "\r\n\r\n\r\n--------------------\r\n");
    }
    EXPECT_NE(game.ReadFile("Zere.ini").find("\r\nStart=0\r\n"), std::string::npos)
        << "written as at any end";
    EXPECT_EQ(test::FolderFiles(game, "Save"), saves);
  }
}

}  // namespace
