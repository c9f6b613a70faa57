// The choice window's placement and its skin and cursor rectangles, before data version 230 (fixed offsets by
// tile size) and from 230 (the margins), for a window at (100, 50) with an 80 x 60 text and a row at 20, 20 high.

#include <gtest/gtest.h>

#include "text/choice_geometry.h"

namespace {

// One margin serves both axes. The rows before version 230 pass 0 for it, so the offsets they
// expect come from the tile size alone.
ChoiceGeometry Window(int32_t version, int32_t tileSize, int32_t scale = 1, int32_t margin = 14) {
  ChoiceGeometry g;
  g.windowX = 100, g.windowY = 50, g.contentWidth = 80, g.contentHeight = 60;
  g.dataVersion = version, g.tileSize = tileSize, g.screenScale = scale;
  g.marginX = g.marginY = margin;
  return g;
}

// Puts all four edges in one string, so a single comparison covers the rectangle and a failure
// prints it whole.
std::string Show(const ChoiceRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// From 230 on, a margin of 14 widens the skin on both sides, 100 - 14 = 86 to 100 + 80 + 14 = 194,
// while the top stays at 50 and the bottom takes both margins, 50 + 60 + 28 = 138. The text starts
// at 50 + 14 = 64. At scale 2 with margin 7 the text origin is doubled as well: (50 + 7) * 2 =
// 114.
TEST(ChoiceGeometryTest, RectanglesAndTextOriginByVersionTileSizeAndScale) {
  struct Case {
    int32_t version, tileSize, scale, margin;
    const char* skin;
    const char* cursor;
    int64_t textX, textY;
  } cases[] = {
      {229, 16, 1, 0, "99,50-172,100", "106,77-165,99", 108, 58},
      {229, 32, 1, 0, "100,50-183,112", "110,82-171,105", 114, 64},
      {229, 40, 1, 0, "100,50-193,118", "116,86-177,109", 118, 68},
      {227, 40, 1, 0, "100,50-193,112", "116,86-177,109", 118, 68},  // the 6 more below start at 228
      {229, 48, 1, 0, "100,50-196,122", "115,89-182,112", 121, 71},
      {230, 32, 1, 14, "86,50-194,138", "96,81-184,107", 100, 64},
      {230, 16, 1, 14, "86,50-194,138", "96,81-184,107", 100, 64},  // the tile size no longer counts
      {230, 32, 2, 7, "93,50-187,124", "98,76-182,98", 200, 114},
  };
  for (const Case& c : cases) {
    const ChoiceGeometry g = Window(c.version, c.tileSize, c.scale, c.margin);
    const std::string where = "version " + std::to_string(c.version) + ", tile " + std::to_string(c.tileSize) +
                              ", scale " + std::to_string(c.scale);
    EXPECT_EQ(Show(g.Skin()), c.skin) << where;
    EXPECT_EQ(Show(g.Cursor(20, 20)), c.cursor) << where;
    int64_t x = 0, y = 0;
    g.TextOrigin(&x, &y);
    EXPECT_EQ(x, c.textX) << where;
    EXPECT_EQ(y, c.textY) << where;
  }
}

// A setting of -1 picks the default. The x setting is the text's centre, so 200 with a width of 80
// gives 160, and the default 280 is centred on 320 at both scales. A y setting is the window's top
// as it stands, and only its default changes with the scale.
TEST(ChoiceGeometryTest, PlacementCentresTheTextOnTheSettingsOrTheDefaults) {
  struct Case {
    int32_t x, y, scale;
    int64_t windowX, windowY;
  } cases[] = {{-1, -1, 1, 280, 140}, {-1, -1, 2, 280, 55}, {200, 30, 1, 160, 30}};
  for (const Case& c : cases) {
    ChoiceGeometry g = Window(230, 32, c.scale);
    g.Place(c.x, c.y);
    EXPECT_EQ(g.windowX, c.windowX) << c.x << ", " << c.y << " at scale " << c.scale;
    EXPECT_EQ(g.windowY, c.windowY) << c.x << ", " << c.y << " at scale " << c.scale;
  }
}

}  // namespace
