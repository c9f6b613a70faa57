#include <gtest/gtest.h>

#include <algorithm>

#include "platform/event_injection.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "recorded_draws.h"
#include "runtime/graphics_recreation.h"
#include "runtime/run_zere.h"
#include "screen_settings.h"
#include "support/fresh_game.h"
#include "support/game_writer.h"
#include "support/temp_game_folder.h"

namespace {

class SceneControllerGraphicsTest : public test::FreshGameTest {};

// Replaces every step by a recorder while it lives and puts the steps back afterwards.
class RecordedSteps {
 public:
  RecordedSteps() : saved_(GraphicsSteps()) {
    for (const GraphicsStep& step : saved_) {
      SetGraphicsStep(step.name, [this, name = step.name](int mode) {
        calls_.push_back(name + " " + std::to_string(mode));
      });
    }
  }
  ~RecordedSteps() { GraphicsSteps() = saved_; }
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  std::vector<GraphicsStep> saved_;
  std::vector<std::string> calls_;
};

TEST_F(SceneControllerGraphicsTest, RestoreAndRecreateRunTheStepsInOrderWithTheirMode) {
  RecordedSteps steps;
  RestoreGraphics();
  RecreateGraphics();
  const std::vector<std::string> order = {"choice window images", "message cursor image", "image cache", "icon set",
                                          "picture images",       "work screens",          "transition rule image",
                                          "tile attributes"};
  std::vector<std::string> expected;
  for (int mode : {0, 1}) {
    for (const std::string& name : order) expected.push_back(name + " " + std::to_string(mode));
  }
  EXPECT_EQ(steps.Calls(), expected);
  EXPECT_FALSE(SetGraphicsStep("no such step", nullptr));
}

TEST_F(SceneControllerGraphicsTest, OwnStepsRecreateWorkScreensAndMarkTheTileAttributes) {
  test::ScopedScreenSettings settings({});
  test::ScopedRecordingGraphics graphics(640, 480);
  SceneController& sc = gSceneController;
  sc.CreateWorkScreens();
  const int oldScreen = sc.transitionScreen;
  sc.SetTransitionImage(-1, 25, true);
  RecreateGraphics();
  EXPECT_FALSE(platform::IsImage(oldScreen));
  EXPECT_TRUE(platform::IsImage(sc.transitionScreen));
  EXPECT_TRUE(platform::IsImage(sc.frozenMapScreen));
  EXPECT_EQ(sc.tileAttributesDirty, 1);
  EXPECT_EQ(sc.transitionRuleImage, 0) << "no rule image file was ever configured";
  EXPECT_EQ(sc.transitionDuration, 25) << "the reload keeps the transition settings";
  EXPECT_EQ(sc.transitionHoldsPlay, 1);
}

}  // namespace

namespace {

TEST_F(SceneControllerGraphicsTest, ADeviceResetDuringPlayRestoresTheGraphicsIntoTheirHandles) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  RecordedSteps steps;
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [](int pass) {
    if (pass == 1) platform::PushDeviceReset();
    return pass < 3;
  };
  EXPECT_EQ(RunZere({game.Path()}, options), 0);
  platform::PlatformQuit();
  const std::vector<std::string>& calls = steps.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "work screens 0"), 1) << "one restore for one reset";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tile attributes 0"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "work screens 1"), 0) << "a restore, not a re-creation";
}

}  // namespace
