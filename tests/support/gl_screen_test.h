#pragma once
// A hidden window with the OpenGL backend and a small logical screen, for pixel tests of drawing.

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/fresh_game.h"
#include "support/hidden_window.h"

namespace test {

struct Pixel {
  int r, g, b;
};

// A hidden window whose back buffer is a small logical screen.
class GlScreenTest : public FreshGameTest {
 protected:
  static constexpr int kWidth = 32, kHeight = 24;  // the logical screen

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenHiddenWindow(64, 48));
    platform::SetScreenSize(kWidth, kHeight);
    platform::ClearBackBuffer(0, 0, 0);
  }
  void TearDown() override { platform::PlatformQuit(); }

  static Pixel BackBufferPixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(platform::ReadBackBuffer(&rgba, &w, &h));
    if (w <= x || h <= y) return {-1, -1, -1};
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
  }
};

inline ::testing::AssertionResult PixelNear(Pixel got, Pixel want, int tolerance = 2) {
  const auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (!off(got.r, want.r) && !off(got.g, want.g) && !off(got.b, want.b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                       << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace test
