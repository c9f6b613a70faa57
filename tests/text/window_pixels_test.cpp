// The two windows drawn through OpenGL and read back: the message window's next-page cursor and the choice
// window's nine-cell skin.

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/gl_screen_test.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "window_fixture.h"

namespace {

class WindowPixelsTest : public test::GlScreenTest {
 protected:
  void SetUp() override {
    GlScreenTest::SetUp();
    test::SetUpTextGame();
    savedDataPath_ = gDataPath;
    gScreenWidth = kWidth;
    gScreenHeight = kHeight;
  }
  void TearDown() override {
    gDataPath = savedDataPath_;
    test::TearDownTextGame();
    GlScreenTest::TearDown();
  }
  test::TempGameFolder game_;

 private:
  std::string savedDataPath_;
};

TEST_F(WindowPixelsTest, TheNextPageCursorStandsBelowTheMessageCentredOnItsSetting) {
  test::WriteWindowImages(game_, {.width = 4, .height = 4, .count = 1, .red = 255}, {}, {});
  Zere_MessageWindow message;
  message.LoadCursorImage();
  gSystem.messageWindowY = 10;
  gSystem.messageWindowHeight = 2;  // the cursor's offset below the window's Y
  gSystem.messageWindowWidth = 16;  // the cursor's centre
  gSceneController.pendingMessageText = "A";
  message.Update();
  message.Update();
  ASSERT_EQ(message.showCursor, 1);
  message.Draw();
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(15, 13), {255, 0, 0})) << "the cursor: x 14..17, y 12..15";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(13, 13), {0, 0, 0})) << "left of it";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(15, 17), {0, 0, 0})) << "below it";
  message.Close();
}

TEST_F(WindowPixelsTest, TheSkinSurroundsTheChoicesWithItsCornersAndStretchedEdges) {
  test::WriteWindowImages(game_, {}, {.width = 6, .height = 6, .green = 200}, {});
  Zere_ChoiceWindow choices;
  choices.LoadImages();
  gSystem.choiceCursorValueA = gSystem.choiceCursorValueB = 2;  // margins
  gSystem.choiceWindowX = 10;
  gSystem.choiceWindowY = 2;
  gSceneController.pendingChoicesText = "A\n";
  gSceneController.choiceCount = 1;
  for (int i = 0; i < 9; ++i) choices.Update();  // open, the delay, the fade to 255
  ASSERT_EQ(choices.opacity, 255);
  // The text is 10 x 20: the window at (5, 2), the skin from (3, 2) to (17, 26), corners 2 x 2.
  choices.Draw();
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(3, 2), {0, 200, 0})) << "top left corner";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(16, 3), {0, 200, 0})) << "top right corner";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(3, 12), {0, 200, 0})) << "left edge, stretched";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(2, 12), {0, 0, 0})) << "left of the skin";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(18, 3), {0, 0, 0})) << "right of the skin";
  choices.Close();
}

}  // namespace
