/*
 * Injects touches at window fractions and checks the list of points held down, their pixel
 * positions and their ids.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/event_injection.h"
#include "platform/input/touch.h"

namespace {

using TouchTest = test::PlatformWindowTest;

struct Point {
  int x, y;
  int64_t id;
  bool operator==(const Point&) const = default;
};

// Reads the points in index order, so the comparisons also fix the order of the list.
std::vector<Point> Points() {
  std::vector<Point> points;
  for (int i = 0; i < platform::GetTouchCount(); ++i) {
    Point p{};
    EXPECT_TRUE(platform::GetTouchPoint(i, &p.x, &p.y, &p.id));
    points.push_back(p);
  }
  return points;
}

TEST_F(TouchTest, PointsAreListedInGameScreenPixelsWhileDown) {
  EXPECT_EQ(platform::GetTouchCount(), 0);
  platform::PushTouch(platform::TOUCH_DOWN, 7, 0.5f, 0.25f);
  platform::PushTouch(platform::TOUCH_DOWN, -3, 1.5f, -0.5f);  // outside the window: clamped to its edge
  Pump();
  // The screen is 320 x 240: 0.5 * 320 = 160 and 0.25 * 240 = 60. Clamping gives 320 itself, not
  // 319.
  EXPECT_EQ(Points(), (std::vector<Point>{{160, 60, 7}, {320, 0, -3}}));
  platform::PushTouch(platform::TOUCH_MOVE, 7, 0.0f, 1.0f);
  platform::PushTouch(platform::TOUCH_UP, -3, 0.0f, 0.0f);
  platform::PushTouch(platform::TOUCH_MOVE, 99, 0.2f, 0.2f);  // a point never seen going down
  Pump();
  EXPECT_EQ(Points(), (std::vector<Point>{{0, 240, 7}}));
  int x, y;
  int64_t id;
  // One point is left, so index 1 is already past the end.
  EXPECT_FALSE(platform::GetTouchPoint(1, &x, &y, &id));
  EXPECT_FALSE(platform::GetTouchPoint(-1, &x, &y, &id));
}

}  // namespace
