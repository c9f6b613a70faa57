#include <gtest/gtest.h>

#include "platform/event_injection.h"
#include "runtime/run_zere.h"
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
  EXPECT_EQ(passes, 3) << "the loop must end at the pass after the quit event";
}

}  // namespace
