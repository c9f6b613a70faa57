// The draw-call count: draws that share their image and state make one call, handed over at the flip; alpha,
// additive and unblended draws share one blend state on the back buffer and keep their order and colours.

#include "platform/graphics/draw_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "support/gl_screen_test.h"

namespace {

class DrawStatsTest : public test::GlScreenTest {};

// Draw calls of one frame: the draws of `images` in order, each in its blend mode (alpha at 128 when none
// is given), then the flip.
uint64_t CallsOfFrame(const std::vector<int>& images, const std::vector<int>& modes = {}) {
  const uint64_t before = platform::DrawCallCount();
  for (size_t i = 0; i < images.size(); ++i) {
    platform::SetBlendMode(i < modes.size() ? modes[i] : platform::BLEND_ALPHA, 128);
    platform::DrawImage(0, 0, images[i], true);
  }
  platform::SetBlendMode(platform::BLEND_NONE, 255);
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

TEST_F(DrawStatsTest, AlphaAdditiveAndUnblendedDrawsShareACallAndKeepTheirOrder) {
  using namespace platform;
  const std::vector<uint8_t> grey(4 * 4 * 4, 200);
  const int a = CreateImageFromPixels(grey.data(), 4, 4);
  ASSERT_GT(a, 0);
  const uint64_t flip = CallsOfFrame({});
  const struct {
    std::vector<int> modes;
    uint64_t calls;
  } cases[] = {
      {{BLEND_NONE, BLEND_ALPHA, BLEND_ADD, BLEND_ALPHA, BLEND_NONE}, 1},
      {{BLEND_ALPHA, BLEND_SUBTRACT, BLEND_ALPHA}, 3},
      {{BLEND_ADD, BLEND_MULTIPLY, BLEND_ADD}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallsOfFrame(std::vector<int>(c.modes.size(), a), c.modes), flip + c.calls) << c.modes.size();
  }
  // In one call: white over black at half alpha, red added twice, then white unblended at (3, 3).
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  const int w = CreateImageFromPixels(white.data(), 4, 4);
  ClearBackBuffer(0, 0, 0);
  const uint64_t before = DrawCallCount();
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImage(0, 0, w, true);
  SetBlendMode(BLEND_ADD, 255);
  SetDrawBrightness(60, 0, 0);
  DrawImage(0, 0, w, true);
  SetBlendMode(BLEND_ADD, 128);
  SetDrawBrightness(100, 0, 0);
  DrawImage(0, 0, w, true);
  SetBlendMode(BLEND_NONE, 255);
  SetDrawBrightness(255, 255, 255);
  DrawImage(3, 3, w, true);
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(1, 1), {128 + 60 + 50, 128, 128}));
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(3, 3), {255, 255, 255}));
  EXPECT_EQ(DrawCallCount() - before, 1u) << "the four draws went in one call (handed over at the read)";
}

}  // namespace
