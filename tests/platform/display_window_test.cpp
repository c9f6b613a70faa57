/*
 * Exercises the window through the platform's public calls: title, size by magnification, full
 * screen, maximising, focus, display queries and settings made in advance. Changes that arrive as
 * events are pushed and then pumped before the state is read. Most tests take an open window from
 * the shared fixture; the two declared with plain TEST call PlatformInit and PlatformQuit
 * themselves, because they need their own configuration or must act before the window exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"
#include "platform/display/display.h"
#include "platform/event_injection.h"
#include "platform/platform.h"

namespace {

using DisplayTest = test::PlatformWindowTest;

// Returns both sizes as a pair, so one comparison covers them.
std::pair<int, int> WindowSize() {
  int w = 0, h = 0;
  platform::GetWindowSize(&w, &h);
  return {w, h};
}

TEST_F(DisplayTest, TitleKeepsUtf8Text) {
  const std::string title = "ゲーム Title 　F4:画面変更";
  platform::SetWindowTitle(title);
  EXPECT_EQ(platform::GetWindowTitle(), title);
}

TEST_F(DisplayTest, MagnificationSizesTheWindowFromTheScreen) {
  int sw = 0, sh = 0;
  platform::GetScreenSize(&sw, &sh);
  ASSERT_EQ(sw, 320) << "the screen size defaults to the window's size when it opened";
  ASSERT_EQ(sh, 240);
  struct Case {
    double factor;
    int w, h;
  };
  // The window is the 320 x 240 screen times the factor, so 1.5 gives 480 x 360. The last entry
  // returns to 1.0 before the screen size changes below.
  for (const Case& c : {Case{2.0, 640, 480}, Case{3.0, 960, 720}, Case{1.5, 480, 360}, Case{1.0, 320, 240}}) {
    platform::SetWindowMagnification(c.factor);
    EXPECT_DOUBLE_EQ(platform::GetWindowMagnification(), c.factor);
    EXPECT_EQ(WindowSize(), std::make_pair(c.w, c.h)) << "at " << c.factor << "x";
  }
  // With the smaller screen, 2.0 gives 160 * 2 = 320 by 120 * 2 = 240; a window still sized from
  // the old screen would be 640 x 480.
  platform::SetScreenSize(160, 120);
  platform::SetWindowMagnification(2.0);
  EXPECT_EQ(WindowSize(), std::make_pair(320, 240)) << "a new screen size resizes the window";
  platform::SetWindowMagnification(0.0);
  EXPECT_DOUBLE_EQ(platform::GetWindowMagnification(), 0.01) << "factors below 0.01 are raised to it";
}

TEST_F(DisplayTest, MagnificationFollowsTheUserResizingTheWindow) {
  // 320 * 1.001 is 320.32, which a window of whole pixels cannot show. A factor worked out again
  // from the window's size would lose the fraction, so the resize event caused by this call must
  // not replace the factor.
  platform::SetWindowMagnification(1.001);
  Pump();
  EXPECT_DOUBLE_EQ(platform::GetWindowMagnification(), 1.001) << "its own resize keeps the factor as set";
  // A resize from outside does set the factor: 800 / 320 and 600 / 240 are both 2.5.
  platform::PushWindowResize(800, 600);
  Pump();
  EXPECT_DOUBLE_EQ(platform::GetWindowMagnification(), 2.5);
  platform::MaximizeWindow();
  // 1000 / 320 would be 3.125, so a factor taken from the maximised size would differ from 2.5.
  platform::PushWindowResize(1000, 700);
  Pump();
  EXPECT_DOUBLE_EQ(platform::GetWindowMagnification(), 2.5) << "a maximised window keeps its factor";
  platform::RestoreWindow();
}

TEST(DisplayShownTest, FullScreenToggleReturnsToTheMagnifiedWindow) {
  platform::PlatformConfig config;
  config.width = 320;
  config.height = 240;
  ASSERT_TRUE(platform::PlatformInit(config)) << platform::LastPlatformError();
  platform::SetWindowMagnification(2.0);
  platform::SetWindowMode(false);
  EXPECT_FALSE(platform::IsWindowMode());
  int x, y, dw = 0, dh = 0;
  ASSERT_TRUE(platform::GetDisplayBounds(0, &x, &y, &dw, &dh));
  EXPECT_EQ(WindowSize(), std::make_pair(dw, dh)) << "full screen covers the display";
  platform::SetWindowMagnification(3.0);
  EXPECT_EQ(WindowSize(), std::make_pair(dw, dh)) << "the magnification waits for the window";
  // The factor in force when window mode returns decides the size: 320 * 2 by 240 * 2, not the 3.0
  // tried in between.
  platform::SetWindowMagnification(2.0);
  platform::SetWindowMode(true);
  EXPECT_TRUE(platform::IsWindowMode());
  EXPECT_EQ(WindowSize(), std::make_pair(640, 480));
  platform::PlatformQuit();
}

// The hook's lambda captures nothing, so it reports through these two variables.
bool gLastMaximized = false;
int gMaximizeCalls = 0;

TEST_F(DisplayTest, MaximiseAndRestoreAreReportedOnce) {
  // The counter outlives a single run of the test, so it starts again from zero here.
  gMaximizeCalls = 0;
  platform::SetWindowMaximizeHook([](bool maximized) {
    gLastMaximized = maximized;
    ++gMaximizeCalls;
  });
  platform::SetWindowStyle(platform::WINDOW_STYLE_BORDERLESS);
  EXPECT_EQ(platform::GetWindowStyle(), platform::WINDOW_STYLE_BORDERLESS);
  platform::MaximizeWindow();
  Pump();
  EXPECT_TRUE(platform::IsWindowMaximized());
  EXPECT_TRUE(gLastMaximized);
  platform::RestoreWindow();
  Pump();
  EXPECT_FALSE(platform::IsWindowMaximized());
  EXPECT_FALSE(gLastMaximized);
  // One call for maximising and one for restoring; a repeated report of the same state would raise
  // the count.
  EXPECT_EQ(gMaximizeCalls, 2);
  platform::SetWindowMaximizeHook(nullptr);
}

TEST_F(DisplayTest, FocusEventsSetTheActiveFlag) {
  EXPECT_TRUE(platform::IsWindowActive()) << "a window without a focus concept counts as active";
  platform::PushWindowFocus(false);
  Pump();
  EXPECT_FALSE(platform::IsWindowActive());
  platform::PushWindowFocus(true);
  Pump();
  EXPECT_TRUE(platform::IsWindowActive());
}

TEST_F(DisplayTest, DisplaysAndTheMaximisedClientAreaAreReported) {
  ASSERT_GE(platform::GetDisplayCount(), 1);
  int x, y, w = 0, h = 0;
  ASSERT_TRUE(platform::GetDisplayBounds(0, &x, &y, &w, &h));
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // Valid indices run from 0 to the count less one, so the count itself and -1 are the nearest bad
  // values on either side.
  EXPECT_FALSE(platform::GetDisplayBounds(platform::GetDisplayCount(), &x, &y, &w, &h));
  EXPECT_FALSE(platform::GetDisplayBounds(-1, &x, &y, &w, &h));
  // The point is taken relative to the display's own origin, which need not be (0, 0).
  EXPECT_EQ(platform::GetDisplayAtPoint(x + 1, y + 1), 0);
  int cw = 0, ch = 0;
  platform::GetMaximizedClientSize(&cw, &ch);
  EXPECT_GT(cw, 0);
  EXPECT_GT(ch, 0);
  EXPECT_LE(cw, w);
  EXPECT_LE(ch, h);
  int depth = platform::GetDesktopColourDepth();
  EXPECT_TRUE(depth == 16 || depth == 32) << depth;
  platform::SetDisplayNumber(0);
  platform::SetWindowPosition(10, 20);
  int px = 0, py = 0;
  platform::GetWindowPosition(&px, &py);
  EXPECT_EQ(px, 10);
  EXPECT_EQ(py, 20);
}

TEST(DisplaySettingsTest, SettingsMadeBeforeTheWindowOpensApplyWhenItOpens) {
  platform::SetWindowTitle("Before");
  platform::SetScreenSize(200, 100);
  platform::SetWindowMagnification(2.0);
  // A 16 x 16 image at four bytes a pixel, with each byte at 255.
  std::vector<uint8_t> icon(16 * 16 * 4, 255);
  EXPECT_TRUE(platform::SetWindowIconImage(icon.data(), 16, 16));
  EXPECT_FALSE(platform::SetWindowIconImage(icon.data(), 0, 16));
  // The config gives no size, so the 400 x 200 window checked below has to come from the 200 x 100
  // screen set earlier, times 2.0.
  platform::PlatformConfig config;
  config.hidden = true;
  ASSERT_TRUE(platform::PlatformInit(config)) << platform::LastPlatformError();
  EXPECT_EQ(platform::GetWindowTitle(), "Before");
  EXPECT_EQ(WindowSize(), std::make_pair(400, 200));
  platform::ApplyWindowIcon();
  platform::PlatformQuit();
  EXPECT_DOUBLE_EQ(platform::GetWindowMagnification(), 1.0) << "a closed window forgets its settings";
  int w, h;
  platform::GetScreenSize(&w, &h);
  EXPECT_EQ(w, 0);
}

}  // namespace
