/*
 * Drives the mouse services with pushed motion, button, wheel and focus events and reads the
 * results back in screen pixels, button bits and wheel notches. Button and wheel reads change
 * state: a quick click and the wheel count are each handed out once. Tests that push events pump
 * before reading, while those that set the cursor directly read it back at once.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/display/display.h"
#include "platform/event_injection.h"
#include "platform/input/mouse.h"

namespace {

using MouseTest = test::PlatformWindowTest;

// The expected values follow from taking the window pixel's centre, dividing by the magnification
// and rounding down. At 2x, 639 gives 639.5 / 2 = 319.75, so 319; at 0.5x, 100 gives 100.5 / 0.5 =
// 201. Rounding is towards minus infinity, not zero: -5 at 2x gives -2.25 and so -3, which keeps
// positions left of or above the window negative.
TEST_F(MouseTest, PositionIsInGameScreenPixelsAtEveryMagnification) {
  struct Case {
    double magnification;
    int windowX, windowY;
    int screenX, screenY;
  };
  // At 0.5x a window pixel covers two screen pixels: it gives the one under its centre.
  const Case cases[] = {
      {1.0, 200, 100, 200, 100}, {2.0, 200, 100, 100, 50}, {2.0, 639, 479, 319, 239},
      {3.0, 5, 5, 1, 1},         {2.0, -5, -3, -3, -2},    {0.5, 100, 60, 201, 121},
  };
  for (const Case& c : cases) {
    platform::SetWindowMagnification(c.magnification);
    platform::PushMouseMotion(c.windowX, c.windowY);
    Pump();
    int x = 0, y = 0;
    platform::GetMousePosition(&x, &y);
    EXPECT_EQ(x, c.screenX) << "x at " << c.magnification << "x, window " << c.windowX;
    EXPECT_EQ(y, c.screenY) << "y at " << c.magnification << "x, window " << c.windowY;
  }
}

TEST_F(MouseTest, ButtonsAreHeldUntilReleased) {
  platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, true, 10, 10);
  platform::PushMouseButton(platform::MOUSE_BUTTON_MIDDLE, true, 10, 10);
  Pump();
  EXPECT_EQ(platform::GetMouseButtons(), platform::MOUSE_BUTTON_LEFT | platform::MOUSE_BUTTON_MIDDLE);
  // The middle button gets no event in this second batch and must stay down from the first.
  platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, false, 10, 10);
  platform::PushMouseButton(platform::MOUSE_BUTTON_RIGHT, true, 12, 14);
  Pump();
  EXPECT_EQ(platform::GetMouseButtons(), platform::MOUSE_BUTTON_RIGHT | platform::MOUSE_BUTTON_MIDDLE);
  int x, y;
  platform::GetMousePosition(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 14) << "a click also moves the cursor";
  // A value that is not a supported button is refused by the push itself.
  EXPECT_FALSE(platform::PushMouseButton(8, true, 0, 0));
  // Right and middle are still held here, and the focus loss alone has to clear them.
  platform::PushWindowFocus(false);
  Pump();
  EXPECT_EQ(platform::GetMouseButtons(), 0) << "buttons released while the focus is away never report it";
}

TEST_F(MouseTest, AClickQuickerThanAFrameCountsAsHeldForOneRead) {
  platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, true, 10, 10);
  platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, false, 10, 10);
  Pump();
  // The first read reports the finished click and uses it up, so the same call on the next line
  // gives 0.
  EXPECT_EQ(platform::GetMouseButtons(), platform::MOUSE_BUTTON_LEFT)
      << "pressed and released between two reads";
  EXPECT_EQ(platform::GetMouseButtons(), 0) << "and reported once";
  platform::PushMouseButton(platform::MOUSE_BUTTON_RIGHT, true, 10, 10);
  platform::PushMouseButton(platform::MOUSE_BUTTON_RIGHT, false, 10, 10);
  platform::PushWindowFocus(false);
  Pump();
  EXPECT_EQ(platform::GetMouseButtons(), 0) << "a click before the focus went away is dropped with it";
}

// Notches are signed and summed across events: 1 + 2 - 1 = 2.
TEST_F(MouseTest, WheelAddsUpUntilRead) {
  platform::PushMouseWheel(1);
  platform::PushMouseWheel(2);
  platform::PushMouseWheel(-1);
  Pump();
  EXPECT_EQ(platform::ReadMouseWheel(), 2);
  EXPECT_EQ(platform::ReadMouseWheel(), 0) << "the read resets the count";
  platform::PushMouseWheel(-3);
  Pump();
  EXPECT_EQ(platform::ReadMouseWheel(), -3);
}

TEST_F(MouseTest, MovingTheCursorReadsBackTheSamePoint) {
  platform::SetWindowMagnification(2.0);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 50}, std::pair{319, 239}}) {
    platform::SetMousePosition(x, y);
    // Starting at -1 makes an output that was not written fail even for the point (0, 0).
    int rx = -1, ry = -1;
    // No pump comes first: the new position must be readable straight after it is set, at a
    // magnification where screen and window coordinates differ.
    platform::GetMousePosition(&rx, &ry);
    EXPECT_EQ(rx, x);
    EXPECT_EQ(ry, y);
  }
}

TEST_F(MouseTest, CursorCanBeHiddenShownAndConfined) {
  platform::SetCursorVisible(false);
  EXPECT_FALSE(platform::IsCursorVisible());
  platform::SetCursorVisible(true);
  EXPECT_TRUE(platform::IsCursorVisible());
  platform::ConfineCursor(true);
  EXPECT_TRUE(platform::IsCursorConfined());
  platform::ConfineCursor(false);
  EXPECT_FALSE(platform::IsCursorConfined());
}

}  // namespace
