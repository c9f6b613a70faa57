// Real pixels of the test-play tools: the darkening of the viewers and the overlay, the screenshot file
// against the back buffer, the F2 copy onto the clipboard of a real window, and which of F2, F3, F7 and F9
// act outside test play.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "picture/picture_list.h"
#include "picture/zere_picture.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/system/clipboard.h"
#include "runtime/clipboard_copy.h"
#include "runtime/debug_log.h"
#include "runtime/function_keys.h"
#include "runtime/picture_list_viewer.h"
#include "runtime/screenshot.h"
#include "runtime/variable_list_viewer.h"
#include "runtime/window_info.h"
#include "screen_settings.h"
#include "state/debug_log_text.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"
#include "support/fake_hooks.h"
#include "support/gl_screen_test.h"
#include "support/writes_refused.h"

namespace {

constexpr int kW = 320, kH = 240;

// Opens a real hidden window for each test, in test play and with a white back buffer. The order
// matters: the window comes before the screen settings, and they are undone before the platform
// shuts down.
class TestPlayGlTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(kW, kH));
    platform::SetScreenSize(kW, kH);
    test::ScreenSettings s;
    s.width = kW, s.height = kH;
    settings_.emplace(s);
    savedTestPlay_ = gTestPlay;
    gTestPlay = 1;
    platform::ClearBackBuffer(255, 255, 255);
  }
  void TearDown() override {
    gTestPlay = savedTestPlay_;
    gSelectedTextToClipBoardF2 = gClipBoardUse = 0;
    // The settings sit in an optional so they can end here; as a plain member they would last
    // until the destructor, after PlatformQuit.
    settings_.reset();
    platform::PlatformQuit();
  }
  static test::Pixel At(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(platform::ReadBackBuffer(&rgba, &w, &h));
    // Rows run from the top with four bytes a pixel: (250, 150) in a 320 wide buffer starts at
    // byte (150 x 320 + 250) x 4 = 193000. The fourth byte is left out of the result.
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  std::optional<test::ScopedScreenSettings> settings_;
  int32_t savedTestPlay_ = 0;
};

// Black drawn at 190 over white leaves 255 - 190 = 65, and at 180 it leaves 75. The pixel read
// must stay clear of texts and frames of all three screens, or the value would belong to them.
TEST_F(TestPlayGlTest, ViewersDarkenWhiteBy190AndTheOverlayBy180) {
  struct Case {
    const char* name;
    void (*open)();
    int value;
  };
  const Case cases[] = {
      {"picture viewer", [] { ShowPictureList(); }, 65},
      {"variable viewer", [] { ShowVariableList(true); }, 65},
      {"F8 overlay",
       [] {
         // The overlay is drawn while F8 is held, so the key is down for this one call and
         // released before the next case.
         gInput.f8Held = 1;
         UpdateWindowInfo();
         gInput.f8Held = 0;
       },
       75},
  };
  for (const Case& c : cases) {
    platform::ClearBackBuffer(255, 255, 255);
    // The first wait reports the window closing, so a viewer draws once and returns instead of
    // looping for input. It has to be in place before the viewer opens.
    test::ScriptedModalWait closeAtOnce({-1});
    c.open();
    EXPECT_TRUE(test::PixelNear(At(250, 150), {c.value, c.value, c.value})) << c.name;
    // Puts the scene back to play, so that the state a closed viewer leaves does not carry over
    // into the next case.
    gSceneController.sceneState = SCENE_PLAY;
  }
}

TEST_F(TestPlayGlTest, TheScreenshotFileHoldsTheBackBufferAndTheSameSecondReplacesIt) {
  test::TempGameFolder folder;
  const std::string saved = gZereFolder;
  gZereFolder = folder.Path();
  // A fixed time gives both shots the same file name, which makes the second one overwrite the
  // first.
  const std::string name = ScreenshotFileName(1797134706);
  for (uint8_t red : {200, 30}) {
    platform::ClearBackBuffer(red, 100, 50);
    // The box lies off centre and differs in colour from the ground, so a mirrored picture or
    // swapped red and blue would not match.
    platform::DrawBox(10, 10, 40, 30, platform::MakeColor(0, 0, 255), true);
    ASSERT_TRUE(SaveScreenshot(name));
    std::vector<uint8_t> screen, file;
    int w = 0, h = 0, fw = 0, fh = 0;
    ASSERT_TRUE(platform::ReadBackBuffer(&screen, &w, &h));
    const int image = platform::LoadImageFile(folder.PathOf(name));
    ASSERT_NE(image, -1);
    ASSERT_EQ(platform::ReadImagePixels(image, &file, &fw, &fh), 1);
    platform::DeleteImage(image);
    EXPECT_EQ(fw, kW);
    EXPECT_EQ(fh, kH);
    // Compared as one truth value, since EXPECT_EQ on the vectors would print from 320 x 240 x 4 =
    // 307200 bytes on a failure.
    EXPECT_TRUE(file == screen) << "the file of the second shot in the same second holds red " << int(red);
  }
  gZereFolder = saved;
}

// A screenshot the system refuses says why on standard error too, where a player who missed the box (or
// runs the game from a terminal) finds it: the file's name and the system's reason.
TEST_F(TestPlayGlTest, ARefusedScreenshotTellsItsReasonOnStandardError) {
  test::TempGameFolder folder;
  const std::string saved = gZereFolder;
  gZereFolder = folder.Path();
  const std::string name = ScreenshotFileName(1797134706);
  std::string err;
  // Starts as true, so the false expected below can only come from SaveScreenshot.
  bool written = true, refused = false;
  {
    test::WritesRefused guard(folder.Path());
    refused = guard.Refused();
    // The capture starts and ends whether or not the folder refuses writes; the call in between is
    // what depends on it.
    testing::internal::CaptureStderr();
    if (refused) written = SaveScreenshot(name);
    err = testing::internal::GetCapturedStderr();
  }
  gZereFolder = saved;
  // GTEST_SKIP leaves the test at once, so it stands after the capture has ended and gZereFolder
  // has its old value again.
  if (!refused) GTEST_SKIP() << "the folder could not be made one this process may not write in";
  EXPECT_FALSE(written);
  EXPECT_EQ(err, "zere: the screenshot " + folder.Path() + name + " could not be saved: Permission denied\n");
}

TEST_F(TestPlayGlTest, F2CopiesTheChoiceFirstThenTheTopmostVisibleStringPictureUnderTheCursor) {
  gSelectedTextToClipBoardF2 = gClipBoardUse = 1;
  // Each picture covers the same square from 0 to 100, so the cursor at (50, 50) is over all of
  // them and the other properties decide.
  const auto picture = [](int number, uint8_t isString, int32_t opacity, const std::string& text) {
    Zere_Picture p;
    p.number = number;
    p.isString = isString;
    p.drawnOpacity = opacity;
    p.textObject->sourceText = text;
    p.cellWidth = p.cellHeight = 100;
    p.drawnLeft = p.drawnTop = 0, p.drawnRight = p.drawnBottom = 100;
    p.notShown = 0;
    return p;
  };
  // From the top down, 5 is erased, 4 is no string and 3 has opacity 0, which leaves 2 as the
  // topmost candidate with 1 hidden beneath it.
  gPictures.pictures = {picture(1, 1, 255, "under"), picture(2, 1, 255, "top"), picture(3, 1, 0, "invisible"),
                        picture(4, 0, 255, "image"), picture(5, 1, 255, "erased")};
  gPictures.pictures[4].erased = 1;
  gPictures.Reindex();
  gInput.mouseX = gInput.mouseY = 50;
  // A precondition: with the cursor beside the pictures, the cases that expect "top" would fail
  // for a reason other than the order.
  ASSERT_EQ(gPictures.pictures[1].GetProperty(8), 1) << "the cursor lies over the pictures";
  struct Case {
    int32_t cursor;
    std::string copied;
  };
  // Cursor 1 picks choice text 1 ahead of the pictures. Neither -1 nor 10 yields a choice text, so
  // the search goes on to the pictures.
  const Case cases[] = {{1, "Yes"}, {-1, "top"}, {10, "top"}};
  gSceneController.choiceTexts[1] = "Yes";
  for (const Case& c : cases) {
    // A known text in the clipboard tells a copy that did not happen from one that did.
    platform::SetClipboardText("before");
    gSceneController.choiceCursor = c.cursor;
    CopyTextToClipboard();
    EXPECT_EQ(platform::GetClipboardText(), c.copied) << c.cursor;
  }
  gClipBoardUse = 0;
  platform::SetClipboardText("before");
  CopyTextToClipboard();
  EXPECT_EQ(platform::GetClipboardText(), "before") << "ClipBoard_Use off";
}

// F2 copies whenever its setting is on; F3 (the debug window), F7 and F9 (the two viewers) act in test play
// only. A viewer that runs waits once here: the scripted wait then reports the window closing.
TEST_F(TestPlayGlTest, FunctionKeysF2F3F7AndF9AndTheTestPlayGate) {
  gClipBoardUse = 1;
  gSceneController.sceneState = SCENE_PLAY;
  gSceneController.choiceCursor = 1;
  gSceneController.choiceTexts[1] = "Yes";
  // Takes the key as a pointer to member so one helper serves all keys. The flag is cleared by
  // hand, because no input update runs here to do it and the next press would otherwise find two
  // keys down.
  const auto press = [](uint8_t InputState::*key) {
    gInput.*key = 1;
    HandleFunctionKeys();
    gInput.*key = 0;
  };
  // Outside test play F2 must give the same results as within it, while the expected values of F3,
  // F7 and F9 are testPlay itself: 1 for acting, 0 for doing nothing.
  for (const int32_t testPlay : {1, 0}) {
    SCOPED_TRACE(testPlay);
    gTestPlay = testPlay;
    for (const int32_t setting : {0, 1}) {
      gSelectedTextToClipBoardF2 = setting;
      platform::SetClipboardText("before");
      press(&InputState::f2Pressed);
      EXPECT_EQ(platform::GetClipboardText(), setting ? "Yes" : "before") << "F2, setting " << setting;
    }
    press(&InputState::f3Pressed);
    EXPECT_EQ(gDebugWindowOpen, testPlay) << "F3 opens the debug window";
    press(&InputState::f3Pressed);
    EXPECT_EQ(gDebugWindowOpen, 0) << "F3 again closes it";
    for (uint8_t InputState::*key : {&InputState::f7Pressed, &InputState::f9Pressed}) {
      gSceneController.sceneState = SCENE_PLAY;
      // A new script for each key starts the count of waits at 0: a viewer that opens uses one
      // pass, a key that is ignored none.
      test::ScriptedModalWait wait({-1});
      press(key);
      EXPECT_EQ(wait.Passes(), testPlay) << (key == &InputState::f7Pressed ? "F7" : "F9");
    }
  }
}

}  // namespace
