/*
 * Checks how a string becomes placed glyph images: the pen position of each glyph, the matching
 * lists of bodies and edges, and the absence of edges for a plain font. The fake fixed face gives
 * cells of known size, so positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/font/font.h"
#include "platform/font/font_registry.h"
#include "platform/font/string_layout.h"

namespace {

class FontLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::DeleteAllFontHandles(); }
};

TEST_F(FontLayoutTest, GlyphsFollowThePenAndLineFeeds) {
  int handle = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_EDGE, 2);
  platform::StringLayout layout;
  platform::LayoutString(*platform::FindFont(handle), "ab c\nあ\r\tx", &layout);
  // Fake cells: a box inset one pixel; with edge 2 the image is the box grown by 2 on each side, and the box
  // keeps its place in the cell.
  struct Want {
    // At size 16 a Latin cell is 8 wide, so b stands at 8 + 1 = 9 and, past the space, c at 24 + 1
    // = 25. The line feed moves down 16; the carriage return and tab add nothing, so x stands at
    // 16 + 1 = 17. Widths are 8 - 2 + 4 = 10 and 16 - 2 + 4 = 18.
    float x, y;
    int width, height;
  } want[] = {{1, 1, 10, 18}, {9, 1, 10, 18}, {25, 1, 10, 18}, {1, 17, 18, 18}, {17, 17, 10, 18}};
  ASSERT_EQ(layout.bodies.size(), std::size(want)) << "spaces and control characters draw nothing";
  ASSERT_EQ(layout.edges.size(), std::size(want)) << "an edged font draws an edge for every body";
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(testing::Message() << "glyph " << i);
    EXPECT_EQ(layout.bodies[i].x, want[i].x);
    EXPECT_EQ(layout.bodies[i].y, want[i].y);
    EXPECT_EQ(layout.bodies[i].width, want[i].width);
    EXPECT_EQ(layout.bodies[i].height, want[i].height);
    EXPECT_EQ(layout.edges[i].x, want[i].x);
    EXPECT_EQ(layout.edges[i].y, want[i].y);
    EXPECT_NE(layout.edges[i].srcX, layout.bodies[i].srcX) << "edge and body come from different images";
  }
  // Reuses the filled layout, so glyphs left from the first call would show.
  platform::LayoutString(*platform::FindFont(handle), "", &layout);
  EXPECT_TRUE(layout.bodies.empty() && layout.edges.empty()) << "a new layout starts empty";
}

TEST_F(FontLayoutTest, PlainFontsHaveNoEdgeImages) {
  int handle = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 12, 5, platform::FONT_TYPE_ANTIALIASING);
  platform::StringLayout layout;
  platform::LayoutString(*platform::FindFont(handle), "abc", &layout);
  EXPECT_EQ(layout.bodies.size(), 3u);
  EXPECT_TRUE(layout.edges.empty());
}

}  // namespace
