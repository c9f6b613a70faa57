// A window the player resized to another shape, on an X server of the test's own (Xvfb): the server gives
// the window its new size as a drag of the border does, and the game screen keeps its aspect between black
// bars, with clicks at the picture's corners landing on the game's corners. Skipped where Xvfb or xdotool
// is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "platform/display/display.h"
#include "platform/graphics/draw.h"
#include "platform/input/mouse.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/scoped_env.h"
#include "support/x_server.h"
#include "support/xvfb_screen.h"

namespace {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// A 64 x 48 game screen in a window dragged to 94 x 50: the picture is 50 high and 64 x 50 / 48 = 66.67,
// rounded 67, wide, (94 - 67) / 2 = 13 pixels from the left; the right bar takes the other 14.
constexpr int kGameWidth = 64, kGameHeight = 48;
constexpr int kWindowWidth = 94, kWindowHeight = 50;
constexpr int kLeft = 13, kPictureWidth = 67;

// Closes the window before the X server it stands on goes away.
struct PlatformOnServer {
  ~PlatformOnServer() { platform::PlatformQuit(); }
};

TEST(ResizedWindowXvfbTest, PictureKeepsItsAspectBetweenBarsAndClicksLandOnTheGameCorners) {
  for (const char* program : {"Xvfb", "xdotool"})
    if (test::FindProgram(program).empty()) GTEST_SKIP() << "no " << program << " on this machine";
  test::TempGameFolder folder;  // the server's screen file
  test::XServer server(800, 600, folder.Path());
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  test::ScopedEnv display("DISPLAY", server.Display().c_str()), driver("SDL_VIDEODRIVER", "x11");
  PlatformOnServer closeFirst;
  platform::PlatformConfig config;
  config.title = "ResizedWindowXvfbTest";
  config.width = kGameWidth;
  config.height = kGameHeight;
  ASSERT_TRUE(platform::PlatformInit(config)) << platform::LastPlatformError();
  server.Run("xdotool search --name '^ResizedWindowXvfbTest$' windowsize %@ " + std::to_string(kWindowWidth) +
             " " + std::to_string(kWindowHeight));
  // The X server and the window manager answer in their own time: a generous cap, however loaded the machine.
  int w = 0, h = 0;
  const auto sized = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((w != kWindowWidth || h != kWindowHeight) && std::chrono::steady_clock::now() < sized) {
    platform::ProcessMessages();
    platform::GetWindowSize(&w, &h);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ((std::vector<int>{w, h}), (std::vector<int>{kWindowWidth, kWindowHeight})) << "the window's size";
  int sw = 0, sh = 0;
  platform::GetScreenSize(&sw, &sh);
  ASSERT_EQ((std::vector<int>{sw, sh}), (std::vector<int>{kGameWidth, kGameHeight})) << "the game screen";

  // The screen yellow (no black in it), flipped frame after frame as a game does (the GL surface takes the
  // window's new size at a later frame): black bars beside it, read from the server's screen.
  platform::ClearBackBuffer(255, 255, 0);
  int left = 0, top = 0;
  platform::GetWindowPosition(&left, &top);
  const int bottom = top + kWindowHeight - 1, last = left + kLeft + kPictureWidth - 1;
  test::XvfbScreen screen(folder.Path());
  const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < shown) {
    platform::FlipScreen();
    if (screen.ReadScreen() && screen.Pixel(last, bottom) == 0xFFFF00u) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (int y : {0, kWindowHeight - 1}) {
    SCOPED_TRACE("row " + std::to_string(y));
    auto colour = [&](int x) { return screen.Pixel(left + x, top + y); };
    EXPECT_EQ(colour(0), 0u) << "the left bar's first column";
    EXPECT_EQ(colour(kLeft - 1), 0u) << "the left bar's last column";
    EXPECT_EQ(colour(kLeft), 0xFFFF00u) << "the picture's first column";
    EXPECT_EQ(colour(kLeft + kPictureWidth - 1), 0xFFFF00u) << "the picture's last column";
    EXPECT_EQ(colour(kLeft + kPictureWidth), 0u) << "the right bar's first column";
    EXPECT_EQ(colour(kWindowWidth - 1), 0u) << "the right bar's last column";
  }

  struct Case {
    const char* what;
    Point window, want;
  };
  const Case cases[] = {
      {"the picture's top left corner", {kLeft, 0}, {0, 0}},
      {"the picture's bottom right corner",
       {kLeft + kPictureWidth - 1, kWindowHeight - 1},
       {kGameWidth - 1, kGameHeight - 1}},
      {"the left bar", {kLeft - 1, 0}, {0, 0}},
      {"the right bar", {kWindowWidth - 1, kWindowHeight - 1}, {kGameWidth - 1, kGameHeight - 1}},
  };
  for (const Case& c : cases) {
    server.Run("xdotool search --name '^ResizedWindowXvfbTest$' mousemove --window %1 " +
               std::to_string(c.window.x) + " " + std::to_string(c.window.y) + " click 1");
    Point got{-1, -1};
    for (int tries = 0; tries < 200 && !(got == c.want); ++tries) {
      platform::ProcessMessages();
      platform::GetMousePosition(&got.x, &got.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, c.want) << "a click at " << c.what << ", window point " << c.window;
  }
}

}  // namespace
