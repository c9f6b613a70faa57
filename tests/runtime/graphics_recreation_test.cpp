/*
 * Checks that restoring and re-creating the graphics run a list of named steps in order, and what
 * the real steps do to images and to a running game. The step list is shared by the whole program,
 * so a test that swaps a step must put the list back before the objects its replacement refers to
 * are gone. A step receives mode 0 for a restore and mode 1 for a re-creation. The last two tests
 * reach the steps through RunZere, feeding in an event or keys from its onPass callback.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "platform/event_injection.h"
#include "platform/graphics/image.h"
#include "platform/input/scripted_devices.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "recorded_draws.h"
#include "runtime/graphics_recreation.h"
#include "runtime/run_zere.h"
#include "screen_settings.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace {

class SceneControllerGraphicsTest : public test::FreshGameTest {};

// Replaces every step by a recorder while it lives and puts the steps back afterwards.
class RecordedSteps {
 public:
  RecordedSteps() : saved_(GraphicsSteps()) {
    // The loop walks the saved copy because SetGraphicsStep changes the live list. The recorders
    // hold this, so the object must stay where it is until its destructor has removed them.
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
  // The restore comes first, so the 8 names appear with mode 0 and then again with mode 1, 16
  // entries in all.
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
  // The old handle is kept to show that re-creation releases the earlier screen and does not
  // merely add another.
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
    // The reset is queued in pass 1 and play ends at pass 3, which leaves the loop time to handle
    // the event.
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

namespace {

std::vector<uint8_t> BackBuffer() {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  platform::ReadBackBuffer(&rgba, &w, &h);
  return rgba;
}

// Shift+F11 out of full screen, then F4 and F5, in a running test play: the graphics are re-created once and
// the next frames are drawn as before.
TEST_F(SceneControllerGraphicsTest, KeysThatRebuildTheGraphicsLeaveARunningGameDrawingTheSameFrame) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  platform::ScriptedDevices devices;
  platform::SetScriptedDevices(&devices);
  int recreations = 0;
  const std::vector<GraphicsStep> saved = GraphicsSteps();
  // Taken from the end of the list, where the tile attributes step stands; a step added after it
  // would make the wrapper below run the wrong one.
  const auto tileStep = saved.back().run;
  SetGraphicsStep("tile attributes", [&](int mode) {
    // Adding the mode counts re-creations alone, since a restore adds 0.
    recreations += mode;
    tileStep(mode);
  });
  std::vector<uint8_t> before, after;
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [&](int pass) {
    // These four keys are let go at the start of each pass, so a key set further down is held for
    // one pass.
    devices.keys[42] = devices.keys[87] = devices.keys[62] = devices.keys[63] = 0;
    // Current and target tone are equal, so the tone has nowhere to move between the two captures.
    if (pass == 0) gSystem.toneCurrent = gSystem.toneTarget = {100, 50, 0};
    if (pass == 3) before = BackBuffer();
    if (pass == 4) gWindowMode = 0, devices.keys[42] = devices.keys[87] = 1;  // Shift+F11
    if (pass == 6) devices.keys[62] = 1;                                         // F4
    if (pass == 8) devices.keys[63] = 1;                                         // F5
    if (pass == 11) after = BackBuffer();
    return pass < 11;
  };
  EXPECT_EQ(RunZere({game.Path(), "Test_Of_Main"}, options), 0);
  platform::SetScriptedDevices(nullptr);
  // The replacement step captures locals by reference, so the saved list must be back before the
  // test ends.
  GraphicsSteps() = saved;
  platform::PlatformQuit();
  EXPECT_EQ(recreations, 1) << "Shift+F11 left the full screen once";
  EXPECT_EQ(gWindowMode, 1);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before[0], 100) << "the toned frame";
  EXPECT_TRUE(before == after) << "the frame after the rebuild equals the one before";
}

}  // namespace
