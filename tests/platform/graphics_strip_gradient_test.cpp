// The strip gradient on real pixels: each strip in its own colour, strips of the screen scale, the rest of the
// rectangle in the second colour, and huge strip counts drawn without a walk over every strip.

#include <gtest/gtest.h>

#include "platform/graphics/blend.h"
#include "platform/graphics/strip_gradient.h"
#include "support/gl_screen_test.h"

namespace {

using test::Pixel;
using test::PixelNear;

class StripGradientTest : public test::GlScreenTest {};

Pixel Gray(int v) { return {v, v, v}; }

TEST_F(StripGradientTest, EachStripHasTheColourOfItsIndex) {
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  ASSERT_EQ(platform::DrawStripGradient(0, 0, 32, 12, 0xFFFFFF, 0x000000, 32, 1, false), 1);
  for (int x : {0, 1, 15, 31}) EXPECT_TRUE(PixelNear(BackBufferPixel(x, 5), Gray(255 - x * 255 / 32), 0)) << x;
  // Vertical, strips of 2 pixels (a game shown at double size), 6 strips, then 0x0000FF to the bottom.
  ASSERT_EQ(platform::DrawStripGradient(0, 12, 32, 24, 0xFF0000, 0x0000FF, 5, 2, true), 1);
  for (int i = 0; i < 5; ++i) {
    const Pixel want{255 - i * 255 / 5, 0, i * 255 / 5};
    EXPECT_TRUE(PixelNear(BackBufferPixel(3, 12 + 2 * i), want, 0)) << "strip " << i;
    EXPECT_TRUE(PixelNear(BackBufferPixel(3, 13 + 2 * i), want, 0)) << "strip " << i;
  }
  EXPECT_TRUE(PixelNear(BackBufferPixel(3, 23), Pixel{0, 0, 255}, 0)) << "the rest in the second colour";
}

TEST_F(StripGradientTest, BrightnessAndTheColourOfStripsOffScreen) {
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::SetDrawBrightness(255, 128, 0);
  platform::DrawStripGradient(-1000000000, 0, 32, 24, 0xFFFFFF, 0x000000, 2000000000, 1, false);
  platform::SetDrawBrightness(255, 255, 255);
  // Pixel 0 is strip 1e9 of 2e9: half way.
  EXPECT_TRUE(PixelNear(BackBufferPixel(0, 0), Pixel{128, 64, 0}, 1));
  EXPECT_EQ(platform::StripGradientColor(0xFFFFFF, 0, 1000000000, 2000000000), 0x808080u);
}

}  // namespace
