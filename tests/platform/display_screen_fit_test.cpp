/*
 * Checks how a game screen is scaled into a larger or differently shaped area with its aspect kept
 * and bars in the leftover space. The first test works on the arithmetic alone: a table of sizes
 * gives the expected picture rectangle, and points are mapped from the area to the screen and
 * back. The later tests open a window and check that the same fit holds through changes of window
 * state, in the pixels shown after a flip, and in mouse, click and touch positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "platform/display/display.h"
#include "platform/display/screen_fit.h"
#include "platform/event_injection.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/input/mouse.h"
#include "platform/input/touch.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

struct Point {
  int x, y;
  // EXPECT_EQ compares whole points with this, so a mismatch in either coordinate fails once and
  // shows both.
  bool operator==(const Point&) const = default;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as Point; without it a failure would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// One fit with its expected results. An empty list of points is allowed: that case then checks
// just the rectangle and the round trip.
struct FitCase {
  std::string name;
  int screenW, screenH, areaW, areaH;
  int x, y, w, h;                               // the picture in the area
  std::vector<std::pair<Point, Point>> points;  // area point -> game-screen pixel
};

TEST(ScreenFitTest, PictureAndPointsFollowTheFit) {
  // The smaller of the two scales decides the size, and the leftover is halved for the offset. 640
  // x 480 in 1920 x 1080 is limited by the height: 1080 / 480 = 2.25, so the width is 640 * 2.25 =
  // 1440 and x is (1920 - 1440) / 2 = 240. In 940 x 500 the width 666.67 rounds to 667, and the
  // leftover 273 gives an offset of 136, the odd pixel going to the right bar.
  const FitCase cases[] = {
      {"wide area: bars left and right",
       640,
       480,
       1920,
       1080,
       240,
       0,
       1440,
       1080,
       {{{240, 0}, {0, 0}},
        {{1679, 1079}, {639, 479}},
        {{960, 540}, {320, 240}},
        {{100, 500}, {0, 222}},     // left bar: the screen's left edge
        {{1800, 10}, {639, 4}},     // right bar: the right edge
        {{-10, 540}, {-111, 240}},  // outside the window: mapped on, not clamped
        {{1930, 540}, {751, 240}}}},
      {"tall area: bars above and below",
       640,
       480,
       1080,
       1920,
       0,
       555,
       1080,
       810,
       {{{0, 555}, {0, 0}},
        {{1079, 1364}, {639, 479}},
        {{540, 100}, {320, 0}},       // top bar
        {{540, 1900}, {320, 479}}}},  // bottom bar
      {"exact aspect: no bars",
       320,
       240,
       1024,
       768,
       0,
       0,
       1024,
       768,
       {{{0, 0}, {0, 0}}, {{1023, 767}, {319, 239}}, {{512, 384}, {160, 120}}}},
      {"odd sizes round to the nearest pixel and centre",
       3,
       1,
       10,
       10,
       0,
       3,
       10,
       3,
       {{{9, 0}, {2, 0}}, {{5, 6}, {1, 0}}, {{5, 9}, {1, 0}}}},
      {"a window dragged to another shape: bars as in full screen",
       640,
       480,
       940,
       500,
       136,
       0,
       667,
       500,
       {{{136, 0}, {0, 0}},        // the picture's top left corner
        {{802, 499}, {639, 479}},  // its bottom right corner
        {{20, 250}, {0, 240}},     // left bar
        {{939, 0}, {639, 0}},      // right bar
        {{-5, -3}, {-135, -3}}}},  // outside the window
      {"800 x 600 on a 1366 x 768 desktop", 800, 600, 1366, 768, 171, 0, 1024, 768, {}},
      {"640 x 480 in a window dragged to 667 x 494", 640, 480, 667, 494, 4, 0, 659, 494, {}},
      {"848 x 480 in 1001 x 601", 848, 480, 1001, 601, 0, 17, 1001, 567, {}},
      {"bad sizes: identity", 0, 240, 640, 480, 0, 0, 1, 1, {{{0, 0}, {0, 0}}, {{37, -4}, {37, -4}}}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ScreenFit f = platform::FitScreen(c.screenW, c.screenH, c.areaW, c.areaH);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Comparing vectors prints the four numbers together on a failure.
    EXPECT_EQ((std::vector<int>{f.x, f.y, f.width, f.height}), (std::vector<int>{c.x, c.y, c.w, c.h}))
        << "picture rectangle (x, y, width, height)";
    for (const auto& [area, want] : c.points) {
      Point got{};
      platform::AreaToScreen(f, area.x, area.y, &got.x, &got.y);
      EXPECT_EQ(got, want) << "area point " << area;
    }
    // Moving the pointer to a pixel and reading it back gives that pixel, for every pixel of the screen
    // (each picture here is at least as large as its screen).
    int wrong = 0;
    // The first mismatch is kept with the area point it went through, so that one message is
    // enough to trace it.
    Point first{-1, -1}, firstBack{}, firstArea{};
    // The bounds come from the fit rather than from the case, so the loop follows whatever screen
    // size FitScreen stored.
    for (int y = 0; y < f.screenHeight; ++y) {
      for (int x = 0; x < f.screenWidth; ++x) {
        Point area{}, back{};
        platform::ScreenToArea(f, x, y, &area.x, &area.y);
        platform::AreaToScreen(f, area.x, area.y, &back.x, &back.y);
        if (back == Point{x, y}) continue;
        // The comma operators keep the three assignments under the one condition, which holds just
        // for the first mismatch. Counting instead of expecting inside the loop avoids up to 640 *
        // 480 = 307200 failure messages for one case.
        if (wrong++ == 0) first = {x, y}, firstBack = back, firstArea = area;
      }
    }
    EXPECT_EQ(wrong, 0) << "points read back otherwise; the first: " << first << " through area point "
                        << firstArea << " reads back " << firstBack;
  }
}

using WindowFitTest = test::PlatformWindowTest;

// Every window keeps the screen's aspect: the 320 x 240 screen in a 640 x 240 area shows 320 pixels wide.
TEST_F(WindowFitTest, EveryWindowKeepsTheAspect) {
  // The actions are lambdas without captures, which is what lets them convert to plain function
  // pointers.
  struct Step {
    const char* what;
    void (*act)();
  };
  // The order matters: each action starts from the state the one before it left, so "restored"
  // needs the maximised window and the last step needs full screen.
  const Step steps[] = {
      {"plain window", [] {}},
      {"dragged by its border", [] { platform::PushWindowResize(940, 500), Pump(); }},
      {"maximised", [] { platform::MaximizeWindow(); }},
      {"restored", [] { platform::RestoreWindow(); }},
      {"full screen", [] { platform::SetWindowMode(false); }},
      {"back to a window", [] { platform::SetWindowMode(true); }},
  };
  for (const Step& s : steps) {
    s.act();
    // The area is passed in rather than taken from the window, so the expected result is the same
    // at each step: the scale is min(640 / 320, 240 / 240) = 1 and x is (640 - 320) / 2 = 160.
    const platform::ScreenFit f = platform::MainWindowFit(640, 240);
    EXPECT_EQ((std::vector<int>{f.x, f.y, f.width, f.height}), (std::vector<int>{160, 0, 320, 240}))
        << s.what;
  }
}

// The main window in full screen with a square game screen, so that its drawable area is wider than the
// screen's aspect. A shown window covers the offscreen driver's display; a hidden one keeps the size it
// opened with (the offscreen driver's GL surface keeps that size too, so pixel tests use a hidden one).
class FullScreenFitTest : public ::testing::Test {
 protected:
  static constexpr int kSide = 16;

  // A fatal assertion in here returns from this helper alone, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE. The drawable size is read after the switch to full screen, since a
  // shown window changes size there. With a 112 x 64 area the picture is 64 x 64 and left_ is (112
  // - 64) / 2 = 24.
  void Open(bool hidden, int width, int height) {
    platform::PlatformConfig config;
    config.width = width;
    config.height = height;
    config.hidden = hidden;
    ASSERT_TRUE(platform::PlatformInit(config)) << platform::LastPlatformError();
    platform::SetWindowMode(false);
    platform::SetScreenSize(kSide, kSide);
    platform::GetBackBufferSize(&drawW_, &drawH_);
    ASSERT_GT(drawW_, drawH_) << "the drawable area must be wider than the square screen";
    side_ = drawH_;
    left_ = (drawW_ - side_) / 2;
  }
  void TearDown() override { platform::PlatformQuit(); }

  int drawW_ = 0, drawH_ = 0, side_ = 0, left_ = 0;  // the picture: side_ x side_ at (left_, 0)
};

TEST_F(FullScreenFitTest, FlipCentresThePictureBetweenBlackBars) {
  ASSERT_NO_FATAL_FAILURE(Open(true, 112, 64));
  // Nearest sampling keeps the borders between the quarters sharp, so pixels right beside them can
  // be compared exactly.
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  platform::ClearBackBuffer(255, 255, 0);  // nothing of the screen may be black
  const int half = kSide / 2;
  // Four different colours make a mirrored, turned or shifted picture show up in the probes.
  platform::DrawBox(0, 0, half, half, platform::MakeColor(255, 0, 0), true);
  platform::DrawBox(half, 0, kSide, half, platform::MakeColor(0, 255, 0), true);
  platform::DrawBox(0, half, half, kSide, platform::MakeColor(0, 0, 255), true);
  platform::DrawBox(half, half, kSide, kSide, platform::MakeColor(255, 255, 255), true);
  platform::FlipScreen();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // This reads the window, where the bars are, and not the 16 x 16 game screen.
  ASSERT_TRUE(platform::ReadWindowPixels(&rgba, &w, &h));
  ASSERT_EQ(w, drawW_);
  // Packs red, green and blue as 0xRRGGBB to match the probes and leaves alpha out.
  auto colour = [&](int x, int y) {
    const uint8_t* p = rgba.data() + (size_t(y) * w + x) * 4;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  // right is the first column of the right bar, one past the picture: with left_ 24 and side_ 64,
  // mid is 56 and right is 88.
  const int mid = left_ + side_ / 2, right = left_ + side_;
  struct Probe {
    const char* what;
    int x, y;
    uint32_t want;
  };
  // The probes sit in pairs on both sides of each border, so a shift by a single pixel is caught.
  const Probe probes[] = {
      {"left bar, top", 0, 0, 0},
      {"left bar, next to the picture", left_ - 1, h / 2, 0},
      {"right bar, next to the picture", right, h / 2, 0},
      {"right bar, bottom", w - 1, h - 1, 0},
      {"picture, top left corner", left_, 0, 0xFF0000},
      {"top left quarter ends at the middle", mid - 1, h / 2 - 1, 0xFF0000},
      {"top right quarter", mid, h / 2 - 1, 0x00FF00},
      {"top right corner", right - 1, 0, 0x00FF00},
      {"bottom left quarter", mid - 1, h / 2, 0x0000FF},
      {"bottom left corner", left_, h - 1, 0x0000FF},
      {"bottom right corner", right - 1, h - 1, 0xFFFFFF},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(colour(p.x, p.y), p.want) << p.what << " at (" << p.x << ", " << p.y << ")";
}

TEST_F(FullScreenFitTest, MouseTouchAndClicksMapThroughThePicture) {
  ASSERT_NO_FATAL_FAILURE(Open(false, 64, 48));
  const int pixel = side_ / kSide;  // window pixels per game pixel (the offscreen display is 1:1)
  struct Case {
    const char* what;
    int windowX, windowY;
    Point want;
  };
  // Over a bar the column is held at the screen's edge while the row still follows the pointer.
  // The added 1 moves off a game pixel's first window pixel without leaving it.
  const Case cases[] = {
      {"over the left bar", left_ - 1, 3 * pixel, {0, 3}},
      {"over the right bar", drawW_ - 1, 5 * pixel + 1, {kSide - 1, 5}},
      {"picture's first pixel", left_, 0, {0, 0}},
      {"inside the picture", left_ + 12 * pixel + 1, 9 * pixel, {12, 9}},
  };
  for (const Case& c : cases) {
    platform::PushMouseMotion(c.windowX, c.windowY);
    platform::ProcessMessages();
    Point got{};
    platform::GetMousePosition(&got.x, &got.y);
    EXPECT_EQ(got, c.want) << "motion " << c.what;
    platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, true, c.windowX, c.windowY);
    platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, false, c.windowX, c.windowY);
    // Parks the pointer at the centre, so the position read after the next press has to come from
    // the press event itself and not from an earlier motion.
    platform::PushMouseMotion(drawW_ / 2, drawH_ / 2);
    platform::ProcessMessages();
    platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, true, c.windowX, c.windowY);
    platform::ProcessMessages();
    platform::GetMousePosition(&got.x, &got.y);
    EXPECT_EQ(got, c.want) << "click " << c.what;
    platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, false, c.windowX, c.windowY);
    // Touch positions are fractions of the drawable area, hence the division by its size.
    platform::PushTouch(platform::TOUCH_DOWN, 1, float(c.windowX) / float(drawW_),
                        float(c.windowY) / float(drawH_));
    platform::ProcessMessages();
    int64_t id = 0;
    ASSERT_TRUE(platform::GetTouchPoint(0, &got.x, &got.y, &id));
    EXPECT_EQ(got, c.want) << "touch " << c.what;
    // Lifting the finger and processing it lets the next case find its own touch at index 0.
    platform::PushTouch(platform::TOUCH_UP, 1, 0, 0);
    platform::ProcessMessages();
  }
  platform::SetMousePosition(kSide - 1, kSide - 1);
  Point got{};
  platform::GetMousePosition(&got.x, &got.y);
  EXPECT_EQ(got, (Point{kSide - 1, kSide - 1})) << "moving the cursor reads back the same pixel";
}

}  // namespace
