// The draw-call count: draws that share their image and state make one call, handed over at the flip.

#include "platform/graphics/draw_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "support/gl_screen_test.h"

namespace {

class DrawStatsTest : public test::GlScreenTest {};

// Draw calls of one frame: the draws of `images` in order, then the flip.
uint64_t CallsOfFrame(const std::vector<int>& images) {
  const uint64_t before = platform::DrawCallCount();
  for (int image : images) platform::DrawImage(0, 0, image, true);
  platform::FlipScreen();
  return platform::DrawCallCount() - before;
}

TEST_F(DrawStatsTest, EachRunOfDrawsWithOneImageIsOneCall) {
  const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  const int a = platform::CreateImageFromPixels(pixels.data(), 4, 4);
  const int b = platform::CreateImageFromPixels(pixels.data(), 4, 4);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  const uint64_t flip = CallsOfFrame({});
  EXPECT_GE(flip, 1u) << "showing the screen draws it into the window";
  EXPECT_EQ(CallsOfFrame({a, a, a}), flip + 1) << "three draws of one image";
  EXPECT_EQ(CallsOfFrame({a, b, a}), flip + 1) << "small images share an atlas page";
  const std::vector<uint8_t> wide(1100 * 2 * 4, 200);
  const int c = platform::CreateImageFromPixels(wide.data(), 1100, 2);
  const int d = platform::CreateImageFromPixels(wide.data(), 1100, 2);
  EXPECT_EQ(CallsOfFrame({c, d, c}), flip + 3) << "draws that alternate between two images of their own";
}

}  // namespace
