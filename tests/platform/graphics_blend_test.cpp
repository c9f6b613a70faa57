// Blend modes and draw brightness on real pixels (OpenGL backend on the offscreen driver).
#include <algorithm>

#include "graphics_gl_fixture.h"
#include "platform/graphics/draw.h"

namespace {

using test::Near;
using test::Rgba;

// Checks how drawn pixels combine with the back buffer by drawing small solid images and reading
// single pixels back. Expected works out on the CPU the colour a mode should leave, and the first
// test compares it with the real pixel for a grid of modes, parameters and source alphas. The
// other two tests use colours worked out by hand for brightness and for the transparency flag. A
// draw blends with what is already there, so the back buffer is cleared to a known colour first.
class GraphicsBlendTest : public test::GlGraphicsTest {};

// Adding 0.5 before the cut to int rounds to nearest, and the clamp handles sums outside a byte:
// subtracting 200 from 100 gives -100, which becomes 0.
int Clamp(double v) { return std::clamp(int(v + 0.5), 0, 255); }

// d and s in 0..255, a = source alpha x p / 255 in 0..1: the formulas every mode must follow.
Rgba Expected(int mode, Rgba s, Rgba d, double a) {
  auto each = [&](auto f) { return Rgba{uint8_t(Clamp(f(s.r, d.r))), uint8_t(Clamp(f(s.g, d.g))), uint8_t(Clamp(f(s.b, d.b))), 255}; };
  switch (mode) {
    case platform::BLEND_NONE: return each([](double sc, double) { return sc; });
    case platform::BLEND_ALPHA: return each([a](double sc, double dc) { return sc * a + dc * (1 - a); });
    case platform::BLEND_ADD: return each([a](double sc, double dc) { return dc + sc * a; });
    case platform::BLEND_SUBTRACT: return each([a](double sc, double dc) { return dc - sc * a; });
    case platform::BLEND_INVERT: return each([a](double sc, double dc) { return (255 - sc) * a + dc * (1 - a); });
    // Multiply: at a = 1, source 200 over 100 gives 100 * 200 / 255, about 78; at a = 0 the
    // destination stays.
    default: return each([a](double sc, double dc) { return dc * (sc / 255 * a + (1 - a)); });
  }
}

TEST_F(GraphicsBlendTest, EveryModeFollowsItsFormulaForEachParameter) {
  const Rgba dest{100, 150, 200, 255};
  const Rgba source{200, 80, 40, 255};
  const Rgba halfSource{200, 80, 40, 128};
  for (int mode : {0, 1, 2, 3, 10, 11}) {
    for (int param : {255, 128, 0}) {
      for (Rgba s : {source, halfSource}) {
        platform::ClearBackBuffer(dest.r, dest.g, dest.b);
        int image = Solid(4, 4, s);
        ASSERT_EQ(platform::SetBlendMode(mode, param), 1);
        ASSERT_EQ(platform::DrawImage(2, 2, image, true), 1);
        // Mode 0 ignores the parameter; on the opaque back buffer the image's own alpha still applies.
        const double a = mode == 0 ? s.a / 255.0 : s.a / 255.0 * param / 255.0;
        // Worked case: parameter 128 with source alpha 128 gives a of about 0.25, so alpha
        // blending turns red 200 over 100 into about 125.
        const Rgba want = mode == 0 ? Expected(platform::BLEND_ALPHA, s, dest, a) : Expected(mode, s, dest, a);
        EXPECT_TRUE(Near(Pixel(3, 3), want)) << "mode " << mode << " param " << param << " alpha " << int(s.a);
        EXPECT_TRUE(Near(Pixel(0, 0), dest)) << "outside the image, mode " << mode;
        platform::DeleteImage(image);
      }
    }
  }
}

TEST_F(GraphicsBlendTest, BrightnessMultipliesTheSourceBeforeBlending) {
  platform::ClearBackBuffer(0, 0, 0);
  int white = Solid(4, 4, {255, 255, 255, 255});
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  platform::SetDrawBrightness(128, 255, 0);
  platform::DrawImage(0, 0, white, true);
  EXPECT_TRUE(Near(Pixel(1, 1), {128, 255, 0, 255}));
  // Inverted source takes the brightness first: 255 - 128.
  platform::SetBlendMode(platform::BLEND_INVERT, 255);
  // The brightness set above still applies here, and x 8 keeps clear of the first draw's pixels.
  platform::DrawImage(8, 0, white, true);
  EXPECT_TRUE(Near(Pixel(9, 1), {127, 0, 255, 255}));
}

TEST_F(GraphicsBlendTest, WithoutTransparencyTheAlphaChannelIsIgnored) {
  platform::ClearBackBuffer(0, 0, 255);
  int clear = Solid(4, 4, {255, 0, 0, 0});
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  platform::DrawImage(0, 0, clear, true);
  platform::DrawImage(8, 0, clear, false);
  EXPECT_TRUE(Near(Pixel(1, 1), {0, 0, 255, 255})) << "a transparent pixel was drawn";
  EXPECT_TRUE(Near(Pixel(9, 1), {255, 0, 0, 255})) << "an opaque draw kept the alpha";
}

}  // namespace
