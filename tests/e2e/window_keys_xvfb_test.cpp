// F4 and F11 on a real desktop: the game played by `zere` in an X server (Xvfb) with a window manager
// (openbox), the keys pressed through the X server (xdotool), and after each press the window's size,
// position, frame and size hints read back from the server (xwininfo, xprop). Skipped where one of these
// programs is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "e2e/x_game_window.h"
#include "support/x_server.h"

namespace {

using e2e::FrameExtents;
using e2e::WindowState;

constexpr int kGameWidth = 640, kGameHeight = 480;  // the sample game's screen

// The maximised borderless window: it covers the whole screen (openbox keeps no panel), without a frame.
void ExpectMaximised(const WindowState& w, int screenWidth, int screenHeight, const std::string& step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
  EXPECT_EQ(w.width, screenWidth);
  EXPECT_EQ(w.height, screenHeight);
  EXPECT_EQ(FrameExtents(w), (std::vector<int>{0, 0, 0, 0})) << "no title bar or border";
  EXPECT_NE(w.state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << w.state;
  EXPECT_NE(w.state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << w.state;
}

// A normal window at n times the game screen: framed, movable, closable, resizable, wholly on the screen.
void ExpectNormal(const WindowState& w, int n, int screenWidth, int screenHeight, const std::string& step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(w.width, kGameWidth * n);
  EXPECT_EQ(w.height, kGameHeight * n);
  const std::vector<int> frame = FrameExtents(w);
  ASSERT_EQ(frame.size(), 4u) << w.frame;
  EXPECT_GT(frame[2], 0) << "a title bar";
  EXPECT_GE(w.x - frame[0], 0);
  EXPECT_GE(w.y - frame[2], 0);
  EXPECT_LE(w.x + w.width + frame[1], screenWidth);
  EXPECT_LE(w.y + w.height + frame[3], screenHeight);
  EXPECT_EQ(w.state.find("MAXIMIZED"), std::string::npos) << w.state;
  for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE"})
    EXPECT_NE(w.actions.find(action), std::string::npos) << action << " not allowed: " << w.actions;
  // Size hints that pin the window to one size keep the window manager from maximising it.
  const int maxWidth = e2e::NumberAfter(w.hints, "maximum size:");
  EXPECT_TRUE(maxWidth == e2e::kNoNumber || maxWidth > w.width) << w.hints;
}

struct Press {
  const char* key;
  int magnification;  // 0: the maximised borderless window
};

struct Desktop {
  int width, height;
  std::vector<Press> presses;
};

TEST(WindowKeysXvfbTest, F4AndF11StepThroughTheWindowSizesAndComeBackToANormalWindow) {
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
    if (test::FindProgram(program).empty()) GTEST_SKIP() << "no " << program << " on this machine";
  // A 640 x 480 game: 2x needs 1286.4 x 964.8 of the maximised window's client area, 3x 1926.4 x 1444.8.
  const Desktop desktops[] = {
      {1920,
       1080,
       {{"F4", 2}, {"F4", 0}, {"F4", 1}, {"F4", 2}, {"F11", 0}, {"F11", 1}, {"F11", 0}, {"F4", 1}}},
      {1280, 800, {{"F4", 0}, {"F4", 1}, {"F11", 0}, {"F11", 1}, {"F11", 0}, {"F4", 1}}},
  };
  for (const Desktop& d : desktops) {
    SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
    test::TempGameFolder folder;
    ASSERT_TRUE(e2e::WriteSampleGame(folder.PathOf("game"), false));
    test::XServer server(d.width, d.height);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
    e2e::GameWindow window(server, folder.PathOf("game"), folder.PathOf("zere.log"));
    ASSERT_TRUE(window.Find(kGameWidth, kGameHeight)) << "no game window";
    WindowState lastNormal = window.Read();
    ExpectNormal(lastNormal, 1, d.width, d.height, "start");
    bool maximised = false;
    std::string step = "start";
    for (const Press& p : d.presses) {
      step += std::string(" ") + p.key;
      const int n = p.magnification;
      const WindowState w = n == 0 ? window.Press(p.key, d.width, d.height)
                                   : window.Press(p.key, kGameWidth * n, kGameHeight * n);
      if (n == 0) {
        ExpectMaximised(w, d.width, d.height, step);
      } else {
        ExpectNormal(w, n, d.width, d.height, step);
        if (maximised) {
          EXPECT_EQ(w.x, lastNormal.x) << step << ": back where it stood before it was maximised";
          EXPECT_EQ(w.y, lastNormal.y) << step;
        }
        lastNormal = w;
      }
      maximised = n == 0;
    }
  }
}

}  // namespace
