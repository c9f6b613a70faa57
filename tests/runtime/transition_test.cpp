/*
 * Steps the screen transitions and map transfers of SceneController frame by frame, mostly on a
 * backend that records draw calls, and checks one blended pixel on a real back buffer. A test
 * chooses the rule image and duration, starts the transition itself or through RequestTransfer,
 * and then repeats count-down and draw, reading the opacity of the old screen from the record. The
 * draw that finds the time used up ends the transition, and if the map was hidden it starts a
 * second one that brings the map in. The record grows until it is cleared, so captures are counted
 * from the last clear.
 */
#include <gtest/gtest.h>

#include "authoring/temp_game_folder.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/input/mouse.h"
#include "platform/png_file.h"
#include "recorded_draws.h"
#include "runtime_gl_test.h"
#include "screen_settings.h"
#include "state/zere_ini_settings.h"
#include "support/fresh_game.h"
#include "system_fixtures.h"

namespace {

using test::CallsNamed;
using test::ScopedRecordingGraphics;
using test::ScopedScreenSettings;
using test::ScreenSettings;

class TransitionTest : public test::FreshGameTest {
 protected:
  // Work screens are images and need the recording backend, which exists by now because members
  // are constructed before SetUp runs.
  void SetUp() override { gSceneController.CreateWorkScreens(); }

  // Runs frames (count-down, then draw) and gives per frame the alpha of the old screen's draw, -1 when
  // nothing was drawn.
  std::vector<int> RunFrames(int frames) {
    std::vector<int> alphas;
    for (int i = 0; i < frames; ++i) {
      gSceneController.CountDownTransition();
      // Cleared each frame so that the first DrawImage found belongs to this frame. After
      // RunFrames the record therefore holds the calls of the last frame alone, captures included.
      platform::ClearRecordedGraphicsCalls();
      gSceneController.DrawTransition();
      const auto draws = CallsNamed("DrawImage");
      alphas.push_back(draws.empty() ? -1 : draws[0].state.blendParam);
      if (!draws.empty()) {
        EXPECT_EQ(draws[0].image, gSceneController.transitionScreen);
      }
    }
    return alphas;
  }
  static size_t Captures() { return CallsNamed("CaptureDrawTarget").size(); }

  ScopedScreenSettings settings_{{}};
  ScopedRecordingGraphics graphics_{640, 480};
};

TEST_F(TransitionTest, TwentyFrameFadeDrawsTheOldScreenFadingOut) {
  SceneController& sc = gSceneController;
  sc.SetTransitionImage(-1, 20, false);
  ASSERT_TRUE(sc.StartTransition());
  EXPECT_EQ(Captures(), 1u) << "the old screen is captured when nothing was prepared";
  EXPECT_EQ(sc.transitionRunning, 1);
  std::vector<int> expected;
  // The alpha is one less than the frames left, times 255, over the duration. Frame 1 has 19 left
  // and gives 18 x 255 / 20 = 229; frame 19 still draws, with alpha 0; frame 20 draws nothing.
  for (int frame = 1; frame <= 19; ++frame) expected.push_back((19 - frame) * 255 / 20);
  expected.push_back(-1);
  EXPECT_EQ(RunFrames(20), expected);
  EXPECT_EQ(expected.front(), 229);
  EXPECT_EQ(sc.transitionRunning, 0) << "the 20th frame ends the transition";
  EXPECT_EQ(sc.runningTransitionIsFade, -1);
  EXPECT_FALSE(sc.StartTransition() && sc.StartTransition()) << "a running transition refuses a second start";
}

TEST_F(TransitionTest, ExtremeDurationsCountAndDrawWithoutOverflow) {
  // A duration from a save or a command can be any int; the alpha must not overflow on the way.
  SceneController& sc = gSceneController;
  // 99,999,998 x 255 is about 25.5 billion, far beyond 32 bits, so the product needs a wider type.
  sc.SetTransitionImage(-1, 100000000, false);
  ASSERT_TRUE(sc.StartTransition());
  EXPECT_EQ(RunFrames(1), std::vector<int>{254}) << "99,999,998 x 255 / 100,000,000";
  // Counts down to 50,000,000, and 49,999,999 x 255 / 100,000,000 is 127 after rounding down.
  sc.transitionCountdown = 50000001;
  EXPECT_EQ(RunFrames(1), std::vector<int>{127});
  sc.transitionCountdown = 0;
  EXPECT_EQ(RunFrames(1), std::vector<int>{-1});
  EXPECT_EQ(sc.transitionRunning, 0);

  // Subtracting one from the lowest int would overflow. Both counters end at -10 instead, so the
  // count-down has a floor.
  sc.SetTransitionImage(-1, INT32_MIN, false);
  ASSERT_TRUE(sc.StartTransition());
  EXPECT_EQ(RunFrames(1), std::vector<int>{-1}) << "the lowest duration ends at the first draw";
  EXPECT_EQ((std::array<int32_t, 2>{sc.transitionCountdown, sc.transitionRemaining}),
            (std::array<int32_t, 2>{-10, -10}));
  EXPECT_EQ(sc.transitionRunning, 0);
}

TEST_F(TransitionTest, ZeroDurationEndsAtOnceAndAHiddenMapRestartsOnce) {
  SceneController& sc = gSceneController;
  sc.SetTransitionImage(-1, 0, false);
  ASSERT_TRUE(sc.StartTransition());
  EXPECT_EQ(RunFrames(1), std::vector<int>{-1});
  EXPECT_EQ(sc.transitionRunning, 0);

  // With duration 0 each half of the transfer still takes one frame: the first ends the fade-out
  // and starts the fade-in, the second ends that.
  ASSERT_TRUE(sc.RequestTransfer(3, 4, 6, 2));
  EXPECT_EQ(sc.mapHiddenForTransition, 1);
  EXPECT_EQ(RunFrames(1), std::vector<int>{-1});
  EXPECT_EQ(sc.transitionRunning, 1) << "the fade-in of the map follows";
  EXPECT_EQ(sc.mapHiddenForTransition, 0);
  EXPECT_EQ(RunFrames(1), std::vector<int>{-1});
  EXPECT_EQ(sc.transitionRunning, 0);
}

TEST_F(TransitionTest, KindTwoTransferFadesOutWithoutTheMapThenFadesIn) {
  SceneController& sc = gSceneController;
  // With 4 frames the alphas are 2 x 255 / 4 = 127, then 63, then 0, and the fourth frame ends the
  // fade. Both halves of the transfer use this duration.
  sc.SetTransitionImage(-1, 4, true);
  platform::ClearRecordedGraphicsCalls();
  ASSERT_TRUE(sc.RequestTransfer(12, 20, 30, 2));
  EXPECT_EQ((std::array<int32_t, 4>{sc.transferRequested, sc.transferMapId, sc.transferX, sc.transferY}),
            (std::array<int32_t, 4>{1, 12, 20, 30}));
  EXPECT_EQ(Captures(), 1u);
  EXPECT_EQ(sc.transitionHoldsPlay, 1);
  // Nothing here carries out the transfer, so the request above is still pending.
  EXPECT_FALSE(sc.RequestTransfer(1, 1, 1, 0)) << "a pending transfer makes the command retry";
  std::vector<int> alphas = RunFrames(4);
  EXPECT_EQ(alphas, (std::vector<int>{127, 63, 0, -1}));
  // The one capture counted comes from the fourth frame, since RunFrames cleared the capture of
  // the fade-out.
  EXPECT_EQ(Captures(), 1u) << "the frame without the map is captured for the fade-in";
  EXPECT_EQ(sc.mapHiddenForTransition, 0);
  EXPECT_EQ(RunFrames(4), (std::vector<int>{127, 63, 0, -1}));
  EXPECT_EQ(sc.transitionRunning, 0);
}

TEST_F(TransitionTest, KindTwoTransferWithAWindowOpenHidesTheMapUntilTheNextTransitionEnds) {
  SceneController& sc = gSceneController;
  sc.SetTransitionImage(-1, 4, false);
  // An open window keeps the request from starting a transition, yet the transfer is accepted and
  // the map hidden. No transition end follows that could show it again.
  sc.windowOpen = 1;
  platform::ClearRecordedGraphicsCalls();
  ASSERT_TRUE(sc.RequestTransfer(12, 20, 30, 2));
  EXPECT_EQ(Captures(), 0u);
  EXPECT_EQ(sc.transitionRunning, 0) << "no transition starts with a window open";
  EXPECT_EQ(RunFrames(3), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(sc.mapHiddenForTransition, 1) << "the map stays hidden while no transition runs";

  sc.windowOpen = 0;
  // The hidden flag left by the request is still set, so the end of this unrelated transition
  // starts the fade-in: two runs of 4 frames from a single start.
  ASSERT_TRUE(sc.StartTransition()) << "a later transition";
  EXPECT_EQ(RunFrames(4), (std::vector<int>{127, 63, 0, -1}));
  EXPECT_EQ(sc.mapHiddenForTransition, 0) << "the end of the later transition shows the map";
  EXPECT_EQ(sc.transitionRunning, 1) << "as the map's fade-in";
  EXPECT_EQ(RunFrames(4), (std::vector<int>{127, 63, 0, -1}));
  EXPECT_EQ(sc.transitionRunning, 0);
  EXPECT_EQ(sc.mapHiddenForTransition, 0);
}

TEST_F(TransitionTest, TransferRequestsAndStartsByWindowAndTransitionState) {
  // The first three values are the state before the request and kind is its argument. accepted is
  // the return value, and starts and hidden tell what the request itself brought about.
  struct Case {
    const char* name;
    uint8_t windowOpen, running, transferPending;
    int kind;
    bool accepted, starts, hidden;
  } cases[] = {
      {"kind 0", 0, 0, 0, 0, true, false, false},
      {"kind 1", 0, 0, 0, 1, true, true, false},
      {"kind 2", 0, 0, 0, 2, true, true, true},
      {"kind 3 does nothing", 0, 0, 0, 3, true, false, false},
      {"kind 2 with a window open hides the map without a transition", 1, 0, 0, 2, true, false, true},
      {"kind 1 with a window open", 1, 0, 0, 1, true, false, false},
      {"a running transition", 0, 1, 0, 1, false, false, false},
      {"a pending transfer", 0, 0, 1, 2, false, false, false},
  };
  for (const Case& c : cases) {
    // A new controller drops the state of the row before, its screen handles too, so the work
    // screens are made again.
    gSceneController = SceneController();
    SceneController& sc = gSceneController;
    sc.CreateWorkScreens();
    sc.windowOpen = c.windowOpen;
    sc.transitionRunning = c.running;
    sc.transferRequested = c.transferPending;
    platform::ClearRecordedGraphicsCalls();
    EXPECT_EQ(sc.RequestTransfer(7, 8, 9, c.kind), c.accepted) << c.name;
    // A refused request leaves a flag that was already set: the pending row is not accepted and
    // still reads 1.
    EXPECT_EQ(sc.transferRequested, c.accepted || c.transferPending) << c.name;
    EXPECT_EQ(Captures(), c.starts ? 1u : 0u) << c.name;
    // A running transition stays at 1 without a capture, which tells it apart from one started by
    // this request.
    EXPECT_EQ(sc.transitionRunning, c.starts || c.running) << c.name;
    EXPECT_EQ(sc.mapHiddenForTransition, c.hidden) << c.name;
  }
}

TEST_F(TransitionTest, PreparedScreenAndOpenWindowStartWithoutANewCapture) {
  SceneController& sc = gSceneController;
  // Stands for an old screen captured earlier. Starting uses the flag up, so the next transition
  // has to capture again unless it is prepared anew.
  sc.transitionPrepared = 1;
  platform::ClearRecordedGraphicsCalls();
  ASSERT_TRUE(sc.StartTransition());
  EXPECT_EQ(Captures(), 0u) << "the prepared picture is used";
  EXPECT_EQ(sc.transitionPrepared, 0);
  // No image or duration was set in this test, so 20 is the controller's own default.
  EXPECT_EQ(sc.transitionCountdown, 20);
  EXPECT_EQ(sc.transitionRemaining, 20);

  gSceneController = SceneController();
  gSceneController.windowOpen = 1;
  ASSERT_TRUE(gSceneController.StartTransition());
  EXPECT_EQ(Captures(), 0u) << "with a window open the earlier picture is used";
}

// A game folder with rule images named in the system database's type 11.
class TransitionImageTest : public TransitionTest {
 protected:
  // The base class makes the work screens first. The data path ends in a slash because the names
  // from the database are appended to it directly.
  void SetUp() override {
    TransitionTest::SetUp();
    savedDataPath_ = gDataPath;
    gDataPath = game_.PathOf("Data/");
    game_.MakeFolder("Data/rule");
    const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    // The database also names rule/missing.png, which is left unwritten on purpose for the case of
    // an image that cannot be read.
    for (const char* name : {"rule/a.png", "rule/b.png"}) {
      ASSERT_TRUE(platform::WritePngFile(game_.PathOf(std::string("Data/") + name), pixels.data(), 4, 4));
    }
  }
  void TearDown() override { gDataPath = savedDataPath_; }

  test::TempGameFolder game_;
  // The first argument of SetTransitionImage picks one of these files by its index, so 0 is a.png,
  // 1 is b.png and 2 the missing one.
  test::ScopedSystemDatabase database_{{10, 10, 10}, {"rule/a.png", "rule/b.png", "rule/missing.png"}};
  std::string savedDataPath_;
};

TEST_F(TransitionImageTest, SetTransitionImageCases) {
  SceneController& sc = gSceneController;
  sc.SetTransitionImage(0, 30, true);
  const int first = sc.transitionRuleImage;
  EXPECT_TRUE(platform::IsImage(first));
  EXPECT_EQ(sc.transitionImageFile, gDataPath + "rule/a.png");
  EXPECT_EQ((std::array<int, 3>{sc.transitionIsFade, sc.transitionDuration, sc.transitionHoldsPlay}),
            (std::array<int, 3>{0, 30, 1}));

  // -2 loads the current file again; the duration 0 and the false passed with it are ignored.
  sc.SetTransitionImage(-2, 0, false);
  EXPECT_FALSE(platform::IsImage(first)) << "the old rule image is released";
  EXPECT_TRUE(platform::IsImage(sc.transitionRuleImage)) << "reloaded from the kept file";
  EXPECT_EQ((std::array<int, 3>{sc.transitionIsFade, sc.transitionDuration, sc.transitionHoldsPlay}),
            (std::array<int, 3>{0, 30, 1}))
      << "a reload keeps the settings";

  // A failed load leaves -1 as the image and does not turn the transition into a plain fade.
  sc.SetTransitionImage(2, 10, false);
  EXPECT_EQ(sc.transitionRuleImage, -1) << "a rule image that cannot be read";
  EXPECT_EQ(sc.transitionIsFade, 0);

  // -1 selects the plain fade and forgets the file. The image then reads 0, unlike the -1 of a
  // failed load.
  sc.SetTransitionImage(-1, 15, false);
  EXPECT_TRUE(sc.transitionImageFile.empty());
  EXPECT_EQ((std::array<int, 3>{sc.transitionIsFade, sc.transitionDuration, sc.transitionRuleImage}),
            (std::array<int, 3>{1, 15, 0}));
  sc.SetTransitionImage(-2, 0, false);
  EXPECT_EQ((std::array<int, 3>{sc.transitionIsFade, sc.transitionDuration, sc.transitionRuleImage}),
            (std::array<int, 3>{1, 15, 0}))
      << "-2 with no file changes nothing";
}

TEST_F(TransitionImageTest, RunningRuleImageStaysAliveUntilItsTransitionEnds) {
  SceneController& sc = gSceneController;
  sc.SetTransitionImage(0, 2, false);
  const int running = sc.transitionRuleImage;
  ASSERT_TRUE(sc.StartTransition());
  // Sets up the next transition while the first still runs. The controller keeps the two images
  // apart, so the old one may be deleted only when the running transition lets go of it.
  sc.SetTransitionImage(1, 2, false);
  EXPECT_TRUE(platform::IsImage(running)) << "the running transition's image is kept";
  sc.CountDownTransition();
  platform::ClearRecordedGraphicsCalls();
  sc.DrawTransition();
  const auto rule = CallsNamed("DrawImageWithRule");
  ASSERT_EQ(rule.size(), 1u);
  // One frame of 2 is left, so the fade part is 0 x 255 / 2 = 0 and the fourth argument reaches
  // 255 on the last frame drawn. The image is the running one, not the one just set.
  EXPECT_EQ(rule[0].args, (std::vector<double>{0, 0, double(running), 255 - 0 * 255 / 2, 64, 0}));
  // The first of these frames uses up the countdown and ends the transition; the second runs with
  // none active.
  RunFrames(2);
  EXPECT_EQ(sc.transitionRunning, 0);
  EXPECT_FALSE(platform::IsImage(running)) << "deleted when its transition ends";
  EXPECT_EQ(sc.runningTransitionImage, -1);
  EXPECT_TRUE(platform::IsImage(sc.transitionRuleImage));
}

TEST_F(TransitionTest, WorkScreensAreRecreatedAtTheScreenSize) {
  // The sizes are rounded down to multiples of the scale: 641 / 2 x 2 = 640 and 481 / 2 x 2 = 480.
  ScreenSettings s;
  s.width = 641;
  s.height = 481;
  s.scale = 2;
  ScopedScreenSettings odd(s);
  SceneController& sc = gSceneController;
  sc.CreateWorkScreens();
  const int oldTransition = sc.transitionScreen, oldFrozen = sc.frozenMapScreen;
  // Any value other than -1 would do; it shows that making the screens again also resets the
  // reserved event.
  sc.reservedCommonEvent = 4;
  sc.CreateWorkScreens();
  EXPECT_FALSE(platform::IsImage(oldTransition) || platform::IsImage(oldFrozen));
  EXPECT_EQ(sc.reservedCommonEvent, -1);
  for (int screen : {sc.transitionScreen, sc.frozenMapScreen}) {
    int w = 0, h = 0;
    ASSERT_TRUE(platform::GetImageSize(screen, &w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
  }
  // Handles rise in the order of creation, so the smaller one was made first.
  EXPECT_LT(sc.transitionScreen, sc.frozenMapScreen) << "the transition screen is made first";
}

TEST(SceneControllerTest, ConfineMouseFollowsWindowModeAndAvailability) {
  test::FreshGame game;
  struct Case {
    int windowMode, available, mode, keptMode;
    // On a new controller both -1 and the unknown mode 7 end as mode 1. Confinement then needs the
    // mode, availability and a nonzero window mode together; -1 counts as a window too.
    bool confined;
  } cases[] = {{1, 1, -1, 1, true}, {1, 1, 0, 0, false}, {1, 1, 7, 1, true}, {0, 1, 1, 1, false},
               {1, 0, 1, 1, false}, {-1, 1, -1, 1, true}};
  const int savedWindowMode = gWindowMode;
  for (const Case& c : cases) {
    SceneController sc;
    gWindowMode = c.windowMode;
    sc.mouseConfineAvailable = c.available;
    // Starts from the opposite state, so ConfineMouse has to act in every row, to release the
    // cursor as well as to confine it.
    platform::ConfineCursor(!c.confined);
    sc.ConfineMouse(c.mode);
    EXPECT_EQ(sc.mouseConfineMode, c.keptMode) << "mode " << c.mode;
    EXPECT_EQ(platform::IsCursorConfined(), c.confined)
        << "window mode " << c.windowMode << ", available " << c.available << ", mode " << c.mode;
  }
  platform::ConfineCursor(false);
  gWindowMode = savedWindowMode;
}

class TransitionGlTest : public test::RuntimeGlTest {};

TEST_F(TransitionGlTest, FadeDrawsTheOldScreenOverTheNewFrame) {
  SceneController& sc = gSceneController;
  sc.CreateWorkScreens();
  sc.SetTransitionImage(-1, 20, false);
  // Red is on the back buffer when the transition captures the old screen; the blue painted
  // afterwards plays the new frame.
  platform::ClearBackBuffer(200, 0, 0);
  ASSERT_TRUE(sc.StartTransition());
  platform::ClearBackBuffer(0, 0, 100);
  // The count-down comes first, as in the game's frame: 19 of 20 frames are left when the draw
  // computes its alpha.
  sc.CountDownTransition();
  sc.DrawTransition();
  // alpha 229: 200 x 229/255 red over 100 x 26/255 blue
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(3, 3), {180, 0, 10}));
  // The fade has set its own blend mode and alpha, which would otherwise stay in force for later
  // drawing.
  platform::SetBlendMode(platform::BLEND_NONE, 255);
}

}  // namespace
