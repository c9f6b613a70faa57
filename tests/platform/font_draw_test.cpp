// String drawing on real pixels (OpenGL backend on the offscreen driver) and in the recording backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/font/glyph_run.h"
#include "platform/font/string_draw.h"
#include "platform/font/string_recording.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/font_test_files.h"
#include "support/hidden_window.h"

namespace {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};

// Text and edge use pure red and pure blue, so a pixel tells which of them covers it.
constexpr Pixel BLACK{0, 0, 0}, RED{255, 0, 0}, BLUE{0, 0, 255};
constexpr uint32_t RED_COLOUR = 0xFF0000, BLUE_COLOUR = 0x0000FF;

// Bounds with both ends included. The minimums start very high and the maximums at -1, so the
// first pixel added sets all four, and a maxX still at -1 means that nothing was added.
struct Box {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool Empty() const { return maxX < 0; }
};

class FontDrawTest : public ::testing::Test {
 protected:
  static constexpr int W = 160, H = 64;

  // The screen size is set to the window's size, so the positions in the tests are pixels of the
  // buffer read back.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(W, H));
    platform::SetScreenSize(W, H);
    platform::ClearBackBuffer(0, 0, 0);
  }
  // Brightness, blend mode and font handles are put back while the platform is still running, so
  // that a test that changed them leaves nothing for the next one.
  void TearDown() override {
    platform::SetDrawBrightness(255, 255, 255);
    platform::SetBlendMode(platform::BLEND_NONE, 255);
    platform::DeleteAllFontHandles();
    platform::PlatformQuit();
  }

  // Copies the back buffer into rgba_. At, BoundsOf and ExpectPixels look at this copy, so call it
  // after the draws and again after drawing more. The size is checked because At uses W as the row
  // length.
  void ReadBack() {
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadBackBuffer(&rgba_, &w, &h));
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
  }
  // Expects x and y inside the W x H screen; there is no range check. Alpha is left out.
  Pixel At(int x, int y) const {
    const uint8_t* p = rgba_.data() + (size_t(y) * W + x) * 4;
    return {p[0], p[1], p[2]};
  }
  // Scans the whole copy and returns the smallest box around the matching pixels, or an empty box
  // when none match.
  Box BoundsOf(const std::function<bool(Pixel)>& match) const {
    Box box;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (!match(At(x, y))) continue;
        box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
      }
    }
    return box;
  }
  // Checks a table of pixels: (x, y) and the colour wanted there.
  void ExpectPixels(std::initializer_list<std::tuple<int, int, Pixel>> cases, const char* what) {
    for (auto [x, y, want] : cases) {
      Pixel got = At(x, y);
      EXPECT_EQ(got, want) << what << " at (" << x << ", " << y << "): got (" << got.r << ", " << got.g << ", "
                           << got.b << ")";
    }
  }

  std::vector<uint8_t> rgba_;
};

TEST_F(FontDrawTest, EdgedTextDrawsEveryBodyOverTheEdges) {
  int font = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_EDGE, 2);
  ASSERT_EQ(platform::DrawStringToHandle(5, 5, "aa", RED_COLOUR, font, BLUE_COLOUR), 1);
  platform::FlipScreen();
  ReadBack();
  // Cells of 8 x 16 from x 5; each box is inset one pixel and moved by the edge size (2): boxes x 8..13 and
  // 16..21, y 8..21; the edges reach 2 pixels beyond the boxes with rounded corners.
  ExpectPixels({{8, 8, RED}, {13, 21, RED}, {16, 8, RED}, {21, 21, RED}}, "body");
  // Columns 14 and 15 lie between the two bodies, where the edges of both characters meet.
  ExpectPixels({{6, 12, BLUE}, {7, 12, BLUE}, {14, 12, BLUE}, {15, 12, BLUE}, {23, 12, BLUE}, {10, 6, BLUE},
                {10, 23, BLUE}, {7, 6, BLUE}},
               "edge");
  // The corner (6, 6) is two pixels from the body both ways and is rounded off, while (7, 6), one
  // across and two up, still belongs to the edge.
  ExpectPixels({{5, 12, BLACK}, {24, 12, BLACK}, {10, 5, BLACK}, {10, 24, BLACK}, {6, 6, BLACK}}, "outside");
}

TEST_F(FontDrawTest, ZoomedAndRotatedTextMapsTheCellExactly) {
  // Nearest sampling gives the scaled and turned boxes hard borders, so the pixels on either side
  // can be compared exactly.
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  int font = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_NORMAL);
  // The box of "a" is x 1..6, y 1..14 in its cell. Zoom 2 x 3 from (10, 4): x 12..23, y 7..48.
  ASSERT_EQ(platform::DrawExtendStringToHandle(10, 4, 2, 3, "a", RED_COLOUR, font), 1);
  // Turned a quarter clockwise about the cell's point (0, 16), which goes to (80, 20): a local point (lx, ly)
  // lands at (80 - (ly - 16), 20 + lx), so the box covers x 81..94, y 21..26.
  ASSERT_EQ(platform::DrawRotaStringToHandle(80, 20, 1, 1, 0, 16, M_PI / 2, BLUE_COLOUR, font, 0, "a"), 1);
  platform::FlipScreen();
  ReadBack();
  // The left column is 10 + 2 * 1 = 12 and the last is 10 + 2 * 7 - 1 = 23; the rows run from 4 +
  // 3 * 1 = 7 to 4 + 3 * 15 - 1 = 48.
  ExpectPixels({{12, 7, RED}, {23, 48, RED}, {17, 30, RED}}, "zoomed box");
  ExpectPixels({{11, 20, BLACK}, {24, 20, BLACK}, {17, 6, BLACK}, {17, 49, BLACK}}, "outside the zoomed box");
  // The cell's rows become columns: its y range from 1 to 15 maps to x from 95 down to 81, which
  // covers the pixels 81 to 94. Its x range from 1 to 7 becomes the rows 21 to 26.
  ExpectPixels({{81, 21, BLUE}, {94, 26, BLUE}, {88, 23, BLUE}}, "turned box");
  ExpectPixels({{80, 23, BLACK}, {95, 23, BLACK}, {88, 20, BLACK}, {88, 27, BLACK}}, "outside the turned box");
}

TEST_F(FontDrawTest, ColourIsTintedByTheDrawBrightness) {
  int font = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_NORMAL);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  // Only green is dimmed, so white text should come out as (255, 128, 255) and a tint on the wrong
  // channel would show.
  platform::SetDrawBrightness(255, 128, 255);
  platform::DrawStringToHandle(0, 0, "a", 0xFFFFFF, font);
  int base[3];
  // Read before the brightness is set again, since that would hide a value the draw had left
  // changed.
  platform::GetDrawBrightness(&base[0], &base[1], &base[2]);
  EXPECT_EQ(base[1], 128) << "the draw leaves the brightness as it found it";
  platform::SetDrawBrightness(255, 255, 255);
  platform::SetBlendMode(platform::BLEND_ALPHA, 128);
  platform::DrawStringToHandle(8, 0, "a", 0x00FF00, font);
  platform::FlipScreen();
  ReadBack();
  // Both points lie inside a box: the second character starts at x 8, so x 11 is its column 3,
  // like x 3 in the first. Green 255 at alpha 128 over black gives about 128, and the tolerance
  // allows for rounding.
  Pixel tinted = At(3, 5), half = At(11, 5);
  EXPECT_EQ(tinted.r, 255);
  EXPECT_NEAR(tinted.g, 128, 2);
  EXPECT_NEAR(half.g, 128, 2) << "the blend parameter applies to text";
  EXPECT_EQ(half.r, 0);
}

TEST_F(FontDrawTest, LatinAndJapaneseWithEdgesOneToNine) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic is not installed";
  auto isBody = [](Pixel p) { return p.r == 255 && p.g == 255 && p.b == 255; };
  auto isAny = [](Pixel p) { return p.r > 0 || p.g > 0 || p.b > 0; };
  for (const char* text : {"Ag", "漢字"}) {
    for (int edge = 1; edge <= 9; ++edge) {
      SCOPED_TRACE(testing::Message() << text << " edge " << edge);
      platform::ClearBackBuffer(0, 0, 0);
      int plain = platform::CreateFontHandle("IPAGothic", 24, 5, platform::FONT_TYPE_NORMAL);
      int edged = platform::CreateFontHandle("IPAGothic", 24, 5, platform::FONT_TYPE_EDGE, edge);
      int antialiased =
          platform::CreateFontHandle("IPAGothic", 24, 5, platform::FONT_TYPE_ANTIALIASING_EDGE_8X8, edge);
      const int x = 20, y = 10;
      // The plain string starts at x 20 and the antialiased one at x 100. The scans below split
      // the screen at x + 78 = 98, so neither looks at the other's pixels.
      ASSERT_EQ(platform::DrawStringToHandle(x, y, text, 0xFFFFFF, edged, 0x00FF00), 1);
      ASSERT_EQ(platform::DrawStringToHandle(x + 80, y, text, 0xFFFFFF, antialiased, 0x00FF00), 1);
      platform::FlipScreen();
      ReadBack();
      int width = platform::GetStringWidth(edged, text);
      EXPECT_EQ(width, platform::GetStringWidth(plain, text)) << "an edge does not widen the text";
      // The left string has plain glyphs: every pixel is the body's white, the edge's green or the background,
      // and the edge reaches exactly its size beyond the body on every side.
      Box leftBody, leftAll;
      for (int py = 0; py < H; ++py) {
        // Stops short of the right string, whose partly covered pixels would fail the check for
        // pure white or green.
        for (int px = 0; px < x + 78; ++px) {
          Pixel p = At(px, py);
          // Takes the current pixel into a box; one pass fills both the body's box and the box of
          // everything drawn.
          auto grow = [&](Box& b) {
            b.minX = std::min(b.minX, px), b.maxX = std::max(b.maxX, px);
            b.minY = std::min(b.minY, py), b.maxY = std::max(b.maxY, py);
          };
          if (isBody(p)) grow(leftBody);
          if (isAny(p)) {
            grow(leftAll);
            EXPECT_TRUE(isBody(p) || p == (Pixel{0, 255, 0})) << "plain glyphs are white or green at " << px;
          }
        }
      }
      // The distances below make sense only with a body present, because an empty box still holds
      // its starting values.
      ASSERT_FALSE(leftBody.Empty());
      EXPECT_EQ(leftBody.minX - leftAll.minX, edge) << "edge on the left";
      EXPECT_EQ(leftAll.maxX - leftBody.maxX, edge) << "edge on the right";
      EXPECT_EQ(leftBody.minY - leftAll.minY, edge) << "edge above";
      EXPECT_EQ(leftAll.maxY - leftBody.maxY, edge) << "edge below";
      EXPECT_GE(leftAll.minX, x) << "the edge stays inside the text's cells";
      EXPECT_GE(leftAll.minY, y);
      // The body is moved right by the edge size and the edge reaches as far again beyond it,
      // hence twice the edge past the text's width.
      EXPECT_LT(leftAll.maxX, x + width + 2 * edge);
      // The right string is antialiased: partly covered pixels between body and edge and at the rim.
      bool partial = false;
      for (int py = 0; py < H && !partial; ++py) {
        for (int px = x + 78; px < W && !partial; ++px) {
          Pixel p = At(px, py);
          // White, pure green and black have just 0 or 255 in red and green, so a value in between
          // can only come from partial coverage or blending.
          partial = (p.g > 0 && p.g < 255) || (p.r > 0 && p.r < 255);
        }
      }
      EXPECT_TRUE(partial) << "the antialiased string has partial coverage";
      EXPECT_FALSE(BoundsOf([&](Pixel p) { return isBody(p); }).Empty());
      // Three handles are made in each round, so they are released here rather than piling up
      // until TearDown.
      platform::DeleteAllFontHandles();
    }
  }
}

TEST_F(FontDrawTest, AtlasTexturesComeBackAfterEveryImageIsDeleted) {
  int font = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_NORMAL);
  // This draw puts the glyph into the atlas and its texture before the images are deleted, so the
  // second draw meets a glyph that is known but whose texture is gone.
  platform::DrawStringToHandle(0, 0, "a", RED_COLOUR, font);
  platform::DeleteAllImages();
  ASSERT_EQ(platform::DrawStringToHandle(20, 0, "a", RED_COLOUR, font), 1);
  platform::FlipScreen();
  ReadBack();
  // The second cell starts at x 20 and its box at 21, so (23, 5) is inside the body.
  ExpectPixels({{23, 5, RED}}, "text drawn after the atlas textures were deleted");
}

// The three ways a single character reaches the screen (a string draw, a character with its placement, a
// character at whole pixels) cover the same pixels, plain and edged, and a deleted handle draws nothing.
TEST_F(FontDrawTest, CharactersAtWholePixelsMatchTheStringDraw) {
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  const int plain = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_NORMAL);
  const int edged = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_EDGE, 2);
  // The three columns start at x 2, 26 and 50. An edged character is at most 8 + 2 * 2 = 12 pixels
  // wide, so neighbours cannot overlap.
  constexpr int CELL = 24;  // room for a cell of 8 x 16 and its edge
  for (int row = 0; row < 2; ++row) {
    // Row 0 is plain at y 4 and row 1 edged at y 34, which leaves room between them for the
    // 16-pixel cells and the edge.
    const int font = row == 0 ? plain : edged, y = 4 + row * 30;
    platform::DrawStringToHandle(2, y, "a", RED_COLOUR, font, BLUE_COLOUR);
    platform::DrawGlyphToHandle(platform::GlyphPlacement{.x = 2.0 + CELL, .y = double(y)}, U'a', RED_COLOUR, font,
                                BLUE_COLOUR);
    platform::GlyphRun run;
    // The run has to be bound to a font before it can look up a glyph, and the glyph found is then
    // handed back to the run for drawing.
    ASSERT_EQ(run.Bind(font), 1);
    const platform::AtlasGlyph* glyph = run.Find(U'a');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(run.DrawWhole(2.0 + 2 * CELL, y, U'a', *glyph, RED_COLOUR, BLUE_COLOUR), 1);
    platform::FlushGlyphRun();
  }
  platform::FlipScreen();
  ReadBack();
  // Compares the full height, so both rows are covered, and the background around the characters
  // must match as well.
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < CELL; ++x) {
      ASSERT_EQ(At(x + CELL, y), At(x, y)) << "placed character at (" << x << ", " << y << ")";
      ASSERT_EQ(At(x + 2 * CELL, y), At(x, y)) << "whole-pixel character at (" << x << ", " << y << ")";
    }
  }
  // Three equal but blank columns would pass the comparison above, so this and the next check make
  // sure that a body and an edge were really drawn. The point is (53, 9), inside the box that
  // starts at x 51.
  EXPECT_EQ(At(2 + 2 * CELL + 3, 4 + 5), RED) << "the plain body";
  EXPECT_FALSE(BoundsOf([](Pixel p) { return p == BLUE; }).Empty()) << "the edge";

  platform::GlyphRun run;
  ASSERT_EQ(run.Bind(plain), 1);
  // Copied by value, so the glyph does not depend on what deleting the handle does to the storage
  // behind the pointer.
  const platform::AtlasGlyph glyph = *run.Find(U'a');
  platform::DeleteFontHandle(plain);
  // The run is still bound and the glyph copy is still filled in, so the result 0 shows that the
  // handle is checked again at the time of drawing.
  EXPECT_EQ(run.DrawWhole(100, 4, U'a', glyph, RED_COLOUR, 0), 0) << "the handle was deleted";
}

TEST_F(FontDrawTest, InvalidHandlesDrawNothingAndEmptyTextSucceeds) {
  int font = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_NORMAL);
  EXPECT_EQ(platform::DrawStringToHandle(0, 0, "", RED_COLOUR, font), 1);
  // Spaces and line breaks have no pixels but count as a successful draw, unlike the deleted
  // handle below, which returns 0.
  EXPECT_EQ(platform::DrawStringToHandle(0, 0, " \n ", RED_COLOUR, font), 1);
  platform::DeleteFontHandle(font);
  EXPECT_EQ(platform::DrawStringToHandle(0, 0, "a", RED_COLOUR, font), 0);
  EXPECT_EQ(platform::DrawExtendStringToHandle(0, 0, 2, 2, "a", RED_COLOUR, font), 0);
  EXPECT_EQ(platform::DrawRotaStringToHandle(0, 0, 1, 1, 0, 0, 1, RED_COLOUR, font, 0, "a"), 0);
  EXPECT_EQ(platform::DrawFormatStringToHandle(0, 0, RED_COLOUR, font, "%d", 1), 0);
  platform::FlipScreen();
  ReadBack();
  // One scan covers both halves of the test: the blank texts that succeeded and the draws that
  // were refused.
  EXPECT_TRUE(BoundsOf([](Pixel p) { return p.r || p.g || p.b; }).Empty()) << "nothing was drawn";
}

TEST(FontDrawRecording, StringDrawsAreRecordedWhole) {
  // Runs without the fixture and opens no window: draws go into a list that the test reads back.
  // The backend, default face and brightness are shared by the process, so the end of the test
  // puts them back.
  platform::UseRecordingGraphics(320, 240);
  platform::ClearRecordedStringDraws();
  std::string face = platform::GetDefaultFontFace();
  // The printf-style draw takes no handle and uses the default font, so the default face is
  // switched to the fake one and the old name kept for restoring.
  platform::SetDefaultFontFace(platform::FAKE_FIXED_FONT_FACE);
  int font = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_EDGE, 1);
  // Three different values, so the green of 20 checked below cannot come from another channel.
  platform::SetDrawBrightness(10, 20, 30);
  platform::DrawStringToHandle(3, 4, "あa", 0x123456, font, 0x654321);
  platform::DrawExtendStringToHandle(1.5, 2.5, 2, 3, "zoom", 0xFFFFFF, font);
  platform::DrawRotaStringToHandle(7, 8, 1, 1, 2, 3, 0.5, 0xFFFFFF, font, 0, "turn");
  platform::DrawFormatString(0, 0, 0xFFFFFF, "%d %s", 42, "items");
  const auto& records = platform::RecordedStringDraws();
  // A fatal check, because the lines below index the records directly.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].function, "DrawStringToHandle");
  EXPECT_EQ(records[0].text, "あa");
  EXPECT_EQ(records[0].handle, font);
  EXPECT_EQ(records[0].x, 3);
  EXPECT_EQ(records[0].y, 4);
  EXPECT_EQ(records[0].color, 0x123456u);
  EXPECT_EQ(records[0].edgeColor, 0x654321u);
  EXPECT_EQ(records[0].green, 20) << "the record keeps the draw brightness";
  EXPECT_EQ(records[1].function, "DrawExtendStringToHandle");
  EXPECT_EQ(records[1].zoomY, 3);
  EXPECT_EQ(records[2].function, "DrawRotaStringToHandle");
  EXPECT_EQ(records[2].angle, 0.5);
  EXPECT_EQ(records[2].centerY, 3);
  EXPECT_EQ(records[3].text, "42 items") << "the printf-style draw formats first";
  EXPECT_EQ(records[3].handle, platform::GetDefaultFontHandle()) << "and uses the default font";
  platform::SetDrawBrightness(255, 255, 255);
  platform::SetDefaultFontFace(face);
  platform::DeleteAllFontHandles();
  // Comes after the last use of records, which is a reference to the list emptied here.
  platform::ClearRecordedStringDraws();
  platform::UseGlGraphics();
}

}  // namespace
