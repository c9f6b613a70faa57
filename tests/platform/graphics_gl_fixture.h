#pragma once
// A hidden window with the OpenGL backend and a small logical screen, for pixel tests of drawing.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics_fixtures.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/image.h"
#include "platform/display/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/gl_screen_test.h"

namespace test {

class GlGraphicsTest : public GlScreenTest {
 protected:
  static constexpr int W = kWidth, H = kHeight;

  // The back buffer's pixel at (x, y).
  Rgba Pixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(platform::ReadBackBuffer(&rgba, &w, &h));
    const uint8_t* p = rgba.data() + (size_t(y) * w + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  }
  static int Solid(int w, int h, Rgba c) {
    const std::vector<uint8_t> px = SolidPixels(w, h, c);
    return platform::CreateImageFromPixels(px.data(), w, h);
  }
};

// Compares colour channels with a tolerance for 8-bit rounding.
inline ::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 2) {
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace test
