#include "runtime/run_zere.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_injection.h"
#include "platform/platform.h"
#include "runtime/replay_record.h"
#include "runtime/scene_controller.h"
#include "runtime/step_list.h"
#include "runtime/zere_system.h"
#include "support/database_writers.h"
#include "support/game_writer.h"
#include "support/temp_game_folder.h"

namespace {

TEST(RunZereTest, EmptyLoopEndsOnAPushedQuitEventWithExitCodeZero) {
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

TEST(RunZereTest, TitleRestartFollowsEveryReturnToTheTitleAndQuitEndsTheMainLoop) {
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
