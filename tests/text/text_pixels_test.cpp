// A message drawn through OpenGL: an edged glyph of the fixed-advance test font and an icon, read back.

#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"
#include "platform/graphics/image.h"
#include "platform/window.h"
#include "state/startup_globals.h"
#include "support/gl_screen_test.h"
#include "text/control_codes.h"
#include "text/icon_set.h"
#include "text_fixture.h"

namespace {

using test::Digits3;
using test::Seq;

class TextPixelsTest : public test::GlScreenTest {
 protected:
  void SetUp() override {
    GlScreenTest::SetUp();
    test::SetUpTextGame();
    gScreenWidth = kWidth;
    gScreenHeight = kHeight;
  }
  void TearDown() override {
    test::TearDownTextGame();
    GlScreenTest::TearDown();
  }
};

TEST_F(TextPixelsTest, EdgedGlyphAndIconLandOnTheirPixels) {
  std::vector<uint8_t> red(8 * 8 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  gIconSet.handles.assign(3, 0);
  gIconSet.widths.assign(ICON_COUNT, 0);
  gIconSet.heights.assign(ICON_COUNT, 0);
  gIconSet.handles[2] = platform::CreateImageFromPixels(red.data(), 8, 8);
  gIconSet.widths[2] = gIconSet.heights[2] = 8;

  // Size 12: the glyph "A" advances 6; its body is the box x 2..5, y 2..11 of its cell, its edge one pixel
  // round it. The icon follows at pen 6 and stands on the line's bottom: x 6..13, y 4..11.
  TextObject t;
  t.sourceText = Seq(CODE_FONT_SIZE, test::Digits2(12) + "\x01") + Seq(CODE_COLOR, Digits3(13) + "\x01") +
                 Seq(CODE_EDGE_COLOR, Digits3(8)) + Seq(CODE_EDGE_ON) + "A" + Seq(CODE_ICON, Digits3(2));
  t.instant = 1;
  t.originX = 4;
  t.originY = 4;
  t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);

  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 3, 4 + 6), {130, 131, 132})) << "body in colour 13";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 1, 4 + 6), {70, 71, 72})) << "edge in colour 7";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 3, 4 + 12), {70, 71, 72})) << "edge below the body";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 0, 4 + 6), {0, 0, 0})) << "nothing left of the edge";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 10, 4 + 8), {255, 0, 0})) << "the icon";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 10, 4 + 2), {0, 0, 0})) << "above the icon";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4 + 14, 4 + 8), {0, 0, 0})) << "right of the icon";
}

}  // namespace
