#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "layout_fixture.h"
#include "messages/translate.h"
#include "platform/font/font.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"
#include "text/control_codes.h"
#include "text/font_cache.h"
#include "text_fixture.h"

namespace {

using test::Digits2;
using test::Digits3;
using test::Seq;

const std::string kTrailer = "\x01";

struct Pen {
  std::string text;
  double x, y;
};

class TextObjectLayoutTest : public test::TextLayoutTest {
 protected:
  // Lays out and draws `text` whole and returns where each glyph went.
  std::vector<Pen> Drawn(const std::string& text, float originX = 0, float originY = 0) {
    TextObject t = Text(text);
    t.originX = originX;
    t.originY = originY;
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    TakeGlyphs();
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    std::vector<Pen> pens;
    for (const test::DrawnGlyph& g : TakeGlyphs()) pens.push_back(Pen{g.text, g.x, g.y});
    return pens;
  }
};

std::string Show(const std::vector<Pen>& pens) {
  std::string s;
  for (const Pen& p : pens) s += p.text + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " ";
  return s;
}

// Pen positions computed by hand: ASCII advances 10 and other characters 20 at size 20; a line is 20 high
// plus the line spacing 6 (byte 6 at tile size 32, scale factor 2).
TEST_F(TextObjectLayoutTest, PenPositionsFollowAdvancesLineEndsAndCodes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Pen> expected;
  } cases[] = {
      {"two lines", "AB\nあC", {{"A", 0, 0}, {"B", 10, 0}, {"あ", 0, 26}, {"C", 20, 26}}},
      {"origin", "A", {{"A", 0, 0}}},
      {"letter spacing 3", Seq(CODE_SPACING, std::string(1, char(123))) + "AB", {{"A", 0, 0}, {"B", 7, 0}}},
      {"move X 5, Y 4", "A" + Seq(CODE_MOVE_X, Digits2(5005) + kTrailer) + Seq(CODE_MOVE_Y, Digits2(5004) + kTrailer) + "B",
       {{"A", 0, 0}, {"B", 15, 4}}},
      {"set X 100", Seq(CODE_PEN_X, Digits2(5100) + kTrailer) + "A", {{"A", 100, 0}}},
      {"base X", Seq(CODE_LINE_START_X, Digits2(5030) + kTrailer) + "A\nB", {{"A", 0, 0}, {"B", 30, 26}}},
      {"line spacing 10", Seq(CODE_LINE_SPACING, Digits2(1010)) + "A\nB", {{"A", 0, 0}, {"B", 0, 30}}},
      {"font size 30 stands on the line's bottom", "A" + Seq(CODE_FONT_SIZE, Digits2(30) + kTrailer) + "B\nC",
       {{"A", 0, 0}, {"B", 10, 0}, {"C", 0, 36}}},
      {"smaller then larger", Seq(CODE_FONT_SIZE, Digits2(12) + kTrailer) + "a" + Seq(CODE_FONT_SIZE, Digits2(20) + kTrailer) + "b",
       {{"a", 0, 0}, {"b", 6, 0}}},
      {"line height 40", Seq(CODE_LINE_HEIGHT, Digits2(40) + kTrailer) + "A\nB", {{"A", 0, 20}, {"B", 0, 46}}},
      {"edged space is 2 wider", Seq(CODE_EDGE_ON) + "A B", {{"A", 0, 0}, {" ", 10, 0}, {"B", 22, 0}}},
      {"literal backslash", Seq(CODE_BACKSLASH) + "A", {{"\\", 0, 0}, {"A", 10, 0}}},
      {"carriage return ignored", "A\rB", {{"A", 0, 0}, {"B", 10, 0}}},
      {"code-only first line moves by the font size", Seq(CODE_EDGE_ON) + "\nB", {{"B", 0, 20}}},
  };
  for (const Case& c : cases) {
    const std::vector<Pen> got = Drawn(c.text, 0, 0);
    EXPECT_EQ(Show(got), Show(c.expected)) << c.name;
  }
}

// The line spacing scales by the tile-size byte over 32, the byte taken as at most 32: spacing byte 6 gives
// (6 x t / 32) x 2 / 2, an override of 10 gives (2 x 10 / 2) x t / 32 (integer divisions).
TEST_F(TextObjectLayoutTest, LineSpacingFollowsTheTileSizeByte) {
  const int8_t savedTile = gBasicData.bytes[BYTE_TILE_SIZE];
  const struct {
    uint8_t tile;
    double plainY, overrideY;
  } cases[] = {{16, 23, 25}, {20, 23, 26}, {32, 26, 30}, {48, 26, 30}};
  for (const auto& c : cases) {
    gBasicData.bytes[BYTE_TILE_SIZE] = int8_t(c.tile);
    EXPECT_EQ(Show(Drawn("A\nB")), Show({{"A", 0, 0}, {"B", 0, c.plainY}})) << int(c.tile);
    EXPECT_EQ(Show(Drawn(Seq(CODE_LINE_SPACING, Digits2(1010)) + "A\nB")), Show({{"A", 0, 0}, {"B", 0, c.overrideY}}))
        << int(c.tile);
  }
  gBasicData.bytes[BYTE_TILE_SIZE] = savedTile;
}

// At screen scale 2 the scale factor is 4: fonts are made at twice the size (ASCII 20 wide at size 20), a line
// moves by 20 x 4 / 2 = 40 and the spacing byte 6 by (6 x 32 / 32) x 4 / 2 = 12.
TEST_F(TextObjectLayoutTest, LayoutAtScreenScale2) {
  gScreenScale = 2;
  EXPECT_EQ(Show(Drawn("AB\nC")), Show({{"A", 0, 0}, {"B", 20, 0}, {"C", 0, 52}}));
}

// The angle turns the glyphs about the text origin from data version 230; before that it is ignored.
TEST_F(TextObjectLayoutTest, TheAngleIsIgnoredBeforeDataVersion230) {
  const struct {
    int version;
    double bx, by;  // where "B", 10 pixels right of the origin unturned, is drawn at a quarter turn
  } cases[] = {{229, 110, 100}, {230, 100, 110}};
  for (const auto& c : cases) {
    gDataVersion = c.version;
    TextObject t = Text("AB");
    t.originX = t.originY = 100;
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    TakeGlyphs();
    t.LayoutAndDraw(1, 1.5707963267948966, 1.0, 1.0);
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    ASSERT_EQ(g.size(), 2u) << c.version;
    EXPECT_NEAR(g[0].x, 100, 1e-9) << c.version;
    EXPECT_NEAR(g[1].x, c.bx, 1e-9) << c.version;
    EXPECT_NEAR(g[1].y, c.by, 1e-9) << c.version;
  }
}

// Glyph places worked by hand at the origin (100, 100). Render scale 100: a letter is 10 wide, the next line
// 20 + 6 down (scale factor 2), all times the zoom. Render scale 200 doubles the zoom and halves the scale
// factor: at screen scale 1 it is 1, so the font is made at size 10 (a letter 5 wide) and the next line is
// 20 / 2 + 6 / 2 = 13 down; at screen scale 2 it is 2 (a letter 10 wide, the next line 26 down).
// The angle (cos 0.6, sin 0.8) turns each glyph's offset (x, y) from the origin to
// (0.6x - 0.8y, 0.8x + 0.6y). A glyph of size 20 on a line made 30 high stands on the line's bottom: it is
// vertical factor x 10 / 2 text pixels lower, the vertical factor being the scale factor; the zoom makes that
// 10 screen pixels at screen scale 1 and 20 at screen scale 2.
TEST_F(TextObjectLayoutTest, GlyphPlacesUnderAnAngleAZoomAndRenderScale200) {
  const double turn = std::atan2(0.8, 0.6);
  const std::string small =
      Seq(CODE_FONT_SIZE, Digits2(30) + kTrailer) + Seq(CODE_FONT_SIZE, Digits2(20) + kTrailer) + "A";
  const std::vector<Pen> twoLines = {{"A", 100, 100}, {"B", 120, 100}, {"C", 100, 152}};
  struct Case {
    const char* name;
    int renderScale, screenScale;
    double angle, zoom;
    std::string text;
    std::vector<Pen> expected;
    double drawnZoom;
  } cases[] = {
      {"zoom 2", 100, 1, 0, 2, "AB\nC", twoLines, 2},
      {"zoom 2, turned", 100, 1, turn, 2, "AB\nC", {{"A", 100, 100}, {"B", 112, 116}, {"C", 58.4, 131.2}}, 2},
      {"render scale 200", 200, 1, 0, 1, "AB\nC", {{"A", 100, 100}, {"B", 110, 100}, {"C", 100, 126}}, 2},
      {"render scale 200, turned",
       200,
       1,
       turn,
       1,
       "AB\nC",
       {{"A", 100, 100}, {"B", 106, 108}, {"C", 79.2, 115.6}},
       2},
      {"render scale 200, zoom 2", 200, 1, 0, 2, "AB\nC", twoLines, 4},
      {"render scale 200, screen scale 2", 200, 2, 0, 1, "AB\nC", twoLines, 2},
      {"on the line's bottom", 100, 1, 0, 1, small, {{"A", 100, 110}}, 1},
      {"on the line's bottom, render scale 200", 200, 1, 0, 1, small, {{"A", 100, 110}}, 2},
      {"on the line's bottom, render scale 200, screen scale 2", 200, 2, 0, 1, small, {{"A", 100, 120}}, 2},
      {"on the line's bottom, render scale 200, turned", 200, 1, turn, 1, small, {{"A", 92, 106}}, 2},
  };
  for (const Case& c : cases) {
    gFontCache.renderScale = c.renderScale;
    gScreenScale = c.screenScale;
    TextObject t = Text(c.text);
    t.originX = t.originY = 100;
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    TakeGlyphs();
    t.LayoutAndDraw(1, c.angle, c.zoom, c.zoom);
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    ASSERT_EQ(g.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < g.size(); ++i) {
      EXPECT_EQ(g[i].text, c.expected[i].text) << c.name;
      EXPECT_NEAR(g[i].x, c.expected[i].x, 1e-9) << c.name << ": " << g[i].text;
      EXPECT_NEAR(g[i].y, c.expected[i].y, 1e-9) << c.name << ": " << g[i].text;
      EXPECT_EQ(g[i].zoomX, c.drawnZoom) << c.name << ": " << g[i].text;
      EXPECT_EQ(g[i].zoomY, c.drawnZoom) << c.name << ": " << g[i].text;
      EXPECT_NEAR(g[i].angle, c.angle, 1e-12) << c.name << ": the glyph itself is turned";
    }
  }
}

TEST_F(TextObjectLayoutTest, OldDataDoesNotMoveTheLineOfACodeOnlyFirstLine) {
  gDataVersion = 202;
  EXPECT_EQ(Show(Drawn(Seq(CODE_EDGE_ON) + "\nB")), Show({{"B", 0, 0}}));
  EXPECT_EQ(Show(Drawn("A\nB", 5, 7)), Show({{"A", 5, 7}, {"B", 5, 33}})) << "a glyph line moves as before";
}

TEST_F(TextObjectLayoutTest, AlignmentWorksAgainstTheWidestLine) {
  struct Case {
    TextCode code;
    std::vector<Pen> expected;
  } cases[] = {
      {CODE_ALIGN_LEFT, {{"A", 0, 0}, {"B", 10, 0}, {"C", 0, 26}}},
      {CODE_ALIGN_CENTER, {{"A", 10, 0}, {"B", 20, 0}, {"C", 0, 26}}},  // a quarter of the widest line
      {CODE_ALIGN_RIGHT, {{"A", 20, 0}, {"B", 30, 0}, {"C", 0, 26}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(Drawn(Seq(c.code) + "AB\nCDEF")).substr(0, 20), Show(c.expected).substr(0, 20)) << int(c.code);
  }
}

TEST_F(TextObjectLayoutTest, MeasureGivesTheWidestLineAndTheLowestBottom) {
  TextObject t = Text("AB\nあCD");
  int w = -1, h = -1;
  t.Measure(&w, &h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 46);
  EXPECT_EQ(t.Lines().lineWidths, (std::vector<int>{20, 40}));
  EXPECT_EQ(t.Lines().lineTops, (std::vector<int>{0, 26}));
  EXPECT_EQ(t.Lines().maxLineRawWidth, 40);

  TextObject empty;
  empty.Measure(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  t.sourceText.clear();
  t.Measure(&w, &h);
  EXPECT_EQ(w, 40) << "an empty text is not laid out: the previous measurements stay";
}

TEST_F(TextObjectLayoutTest, TypewriterStopsAtTheFirstCharacterNotRevealed) {
  struct Case {
    std::string text;
    double counter;
    std::string shown;
  } cases[] = {
      {"AB", 8, "AB"},  // one frame of speed 240 at frame step 1
      {"AB", 1, "A"},
      {"AB", 0, ""},
      {"あB", 1, ""},  // a three-byte character counts two units
      {"あB", 2, "あ"},
      {"あB", 3, "あB"},
      {"A" + Seq(CODE_EDGE_ON) + "B", 1, "A"},  // a code counts nothing
      {"A" + Seq(CODE_EDGE_ON) + "B", 2, "AB"},
      {"A" + Seq(CODE_COLOR, Digits3(2) + kTrailer) + "BC", 2, "AB"},
      {Seq(CODE_INSTANT_START) + "ABC" + Seq(CODE_INSTANT_END) + "DE", 0, ""},  // the code is read once revealed
      {Seq(CODE_INSTANT_START) + "ABC" + Seq(CODE_INSTANT_END) + "DE", 1, "ABCD"},  // the end code is read in
                                                                                 // instant display
  };
  for (const Case& c : cases) {
    TextObject t = Text(c.text, c.counter);
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    EXPECT_EQ(TakeText(), c.shown) << test::Show(c.text) << " at " << c.counter;
  }
}

TEST_F(TextObjectLayoutTest, InstantDisplayMovesTheCounterOnAndSpeedCodesSlowTheRest) {
  TextObject instant = Text(Seq(CODE_INSTANT_START) + "ABC" + Seq(CODE_INSTANT_END) + "D", 1);
  instant.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "ABCD");
  EXPECT_EQ(instant.displayCounter, 4.0) << "raised to the units read up to the end code";

  // "AB", speed 60 (from 240), "CD": the code takes (240 - 60) / 30 = 6 units back from what was revealed.
  const std::string text = "AB" + Seq(CODE_SPEED, Digits3(60) + kTrailer) + "CD";
  struct Case {
    double counter;
    std::string shown;
  } cases[] = {{3, "AB"}, {8, "AB"}, {9, "ABC"}, {10, "ABCD"}};
  for (const Case& c : cases) {
    TextObject t = Text(text, c.counter);
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    EXPECT_EQ(TakeText(), c.shown) << "counter " << c.counter;
    EXPECT_EQ(t.speed, c.counter >= 3 ? 60.0 : 240.0);
  }
  gSystem.textSpeedDefault = 90;
  TextObject byDefault = Text("A" + Seq(CODE_SPEED, Digits3(65535) + kTrailer) + "B", 100);
  byDefault.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(byDefault.speed, 90.0) << "the stored default takes the system's default speed";
}

TEST_F(TextObjectLayoutTest, ApplyNewTextCapsTheFirstSpeedByTheTextBeforeTheSpeedCode) {
  struct Case {
    size_t position;
    int frameStep;
    double speed;
  } cases[] = {{9, 1, 240}, {5, 1, 180}, {0, 1, 30}, {0, 2, 15}, {0, 60, 1}, {200, 1, 240}};
  for (const Case& c : cases) {
    gFrameStep = c.frameStep;
    TextObject t;
    t.sourceText = std::string(c.position, 'a') + Seq(CODE_SPEED, Digits3(10) + kTrailer);
    t.ApplyNewText();
    EXPECT_EQ(t.speed, c.speed) << "code at " << c.position << ", frame step " << c.frameStep;
  }
}

TEST_F(TextObjectLayoutTest, TimedAndKeyWaitsStopTheTextUntilTheyEnd) {
  TextObject timed = Text("A" + Seq(CODE_PAUSE) + "B");
  timed.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "A");
  EXPECT_EQ(timed.waitFrames, 16);
  EXPECT_EQ(timed.waitPos, 5);
  timed.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "A") << "still waiting";
  timed.waitFrames = 0;
  timed.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "AB") << "a finished wait does not start again";
  EXPECT_EQ(timed.waitFrames, 0);

  TextObject key = Text("A" + Seq(CODE_WAIT_KEY) + "B" + Seq(CODE_CLOSE_AT_END));
  key.LayoutAndDraw(0, 0.0, 1.0, 1.0);
  EXPECT_EQ(key.keyWait, 0) << "the layout pass starts no wait";
  EXPECT_EQ(key.closeAtEnd, 0);
  key.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "A");
  EXPECT_EQ(key.keyWait, 1);
  EXPECT_EQ(key.keyWaitPos, 4);
  key.keyWait = 0;
  key.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "AB");
  EXPECT_EQ(key.keyWait, 0);
  EXPECT_EQ(key.closeAtEnd, 1);
}

TEST_F(TextObjectLayoutTest, ColoursEdgesAndShadowsComeFromTheColourTable) {
  TextObject t = Text(Seq(CODE_COLOR, Digits3(3) + kTrailer) + "A" + Seq(CODE_COLOR, Digits3(50) + kTrailer) + "B" +
                      Seq(CODE_EDGE_COLOR, Digits3(3)) + Seq(CODE_EDGE_ON) + "C" + Seq(CODE_SHADOW_ON) +
                      Seq(CODE_SHADOW_COLOR, Digits3(6)) + "D");
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  const std::vector<test::DrawnGlyph> g = TakeGlyphs();
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[0].color, Color(3));
  EXPECT_EQ(g[0].edgeColor, 0u) << "edge colour -1 is black";
  EXPECT_EQ(g[1].color, Color(13)) << "a colour beyond the last entry takes the last";
  EXPECT_EQ(g[2].edgeColor, Color(2));
  EXPECT_EQ(g[3].color, Color(5)) << "shadow first, one pixel down and right";
  EXPECT_EQ(g[3].x - g[4].x, 1.0);
  EXPECT_EQ(g[3].y - g[4].y, 1.0);
  EXPECT_EQ(g[4].color, Color(13));
}

// The shadow stands s pixels right of and below the glyph's final screen position, whatever the zoom, the
// angle and the render scale (the offset is not zoomed or turned).
TEST_F(TextObjectLayoutTest, TheShadowIsOffsetOnTheScreenUnderZoomAndAngle) {
  gSystem.textLayoutSetting = 3;
  const struct {
    double angle, zoom;
    int renderScale;
  } cases[] = {{0.0, 1.0, 100}, {0.0, 2.0, 100}, {0.5, 1.0, 100}, {1.2, 2.5, 100},
               {0.0, 1.0, 200}, {0.0, 2.0, 200}, {0.5, 2.0, 200}};
  for (const auto& c : cases) {
    gFontCache.renderScale = c.renderScale;
    TextObject t = Text("AB");
    t.originX = t.originY = 100;
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    TakeGlyphs();
    t.LayoutAndDraw(1, c.angle, c.zoom, c.zoom);
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    ASSERT_EQ(g.size(), 4u) << c.angle << " " << c.zoom;
    for (size_t k : {size_t(0), size_t(2)}) {
      EXPECT_EQ(g[k].text, g[k + 1].text);
      EXPECT_NEAR(g[k].x - g[k + 1].x, 3.0, 1e-9)
          << g[k].text << " angle " << c.angle << " zoom " << c.zoom << " render scale " << c.renderScale;
      EXPECT_NEAR(g[k].y - g[k + 1].y, 3.0, 1e-9)
          << g[k].text << " angle " << c.angle << " zoom " << c.zoom << " render scale " << c.renderScale;
    }
  }
}

TEST_F(TextObjectLayoutTest, LookupColorGivesBlackOutsideTheTable) {
  TextObject t = Text("A");
  t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
  ASSERT_EQ(t.colorTable.size(), 14u);
  for (int index : {-1, 14, 15, 1000}) EXPECT_EQ(t.LookupColor(index), 0u) << index;
  for (int index : {0, 7, 13}) EXPECT_EQ(t.LookupColor(index), Color(index)) << index;
  TextObject copy = t;
  EXPECT_EQ(copy.colorTable, t.colorTable) << "a copy draws without rebuilding";
  EXPECT_EQ(copy.colorTableDirty, 0);
}

TEST_F(TextObjectLayoutTest, GlyphsOffTheScreenAreSkippedButStillMoveThePen) {
  TextObject t = Text("AB");
  t.originX = -100;  // A: -100 is left of -(64 + 20); B at -90 is too
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "");
  t.originX = 630;  // A at 630 is drawn, B at 640 is not
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "A");
  t.originX = 0;
  t.originY = -83;  // top -83 > -(64 + 20)
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(TakeText(), "AB");
  EXPECT_EQ(t.penX, 20);
}

TEST(ClampFontSizeTest, SizesTheCacheServesByScaleAndDataVersion) {
  test::FreshGame game;
  struct Case {
    int scale, version, size, expected;
  } cases[] = {
      {1, 10000, 8, 7},    {1, 220, 3, 4},     {1, 219, 3, 7},    {1, 10000, 200, 128}, {1, 219, 200, 128},
      {1, 10000, 10, 9},   {1, 10000, 11, 9},  {1, 10000, 13, 12}, {1, 10000, 18, 17},  {1, 10000, 22, 21},
      {1, 10000, 26, 25},  {1, 10000, 24, 24}, {2, 10000, 200, 64}, {2, 219, 100, 64},  {2, 10000, 1, 2},
      {2, 10000, 4, 3},    {2, 10000, 5, 6},   {2, 10000, 9, 8},   {2, 10000, 11, 10},  {2, 10000, 13, 12},
      {2, 219, 70, 64},    {2, 10000, 30, 30},
  };
  for (const Case& c : cases) {
    gScreenScale = c.scale;
    gDataVersion = c.version;
    EXPECT_EQ(ClampFontSize(c.size), c.expected) << "scale " << c.scale << " version " << c.version << " size " << c.size;
  }
  gScreenScale = 1;
}

TEST_F(TextObjectLayoutTest, FaultsDrawnEveryFrameAreReportedOncePerText) {
  test::RuntimeErrorCapture reports;
  TextObject t = Text("AB");
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  const int handle = gFontCache.Row(0, 0, gFontCache.defaultMode)[20];
  platform::DeleteFontHandle(handle);  // the cache still holds it: the renderer finds it invalid
  for (int frame = 0; frame < 3; ++frame) t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(reports.Reports().size(), 1u) << "one report for three frames of two bad glyphs";
  EXPECT_EQ(TakeText(), "AB");
  t.sourceText = "CD";
  t.instant = 1;  // shown whole at once
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(reports.Lines().size(), 2u) << "a new text reports again";
}

}  // namespace

namespace {

// The two glyph reports in full. Hardware drawing tests the handle first: one that cannot be cached gives the
// catalogue text with the character and the font size. Software drawing skips that test, so the glyph draw
// itself fails: the character, the source text and "Can't Draw Message.".
TEST_F(TextObjectLayoutTest, TheGlyphReportsNameTheCharacterAndTheFontSize) {
  const struct {
    int32_t softMode, language;
    std::string lines;
  } cases[] = {
      {0, 0,
       "次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「A」 フォントサイズ 20 |  "
       "| "},
      {0, 1, "The next character could not be cached => Character [A] font size 20 |  | "},
      {1, 0, "A | AB | Can't Draw Message."},
      {1, 1, "A | AB | Can't Draw Message."},
  };
  for (const auto& c : cases) {
    gSoftModeFlag = c.softMode;
    gLanguage = c.language;
    TextObject t = Text("AB");
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);  // makes the font handle
    platform::DeleteFontHandle(gFontCache.Row(0, 0, gFontCache.defaultMode)[20]);
    test::RuntimeErrorCapture reports;
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    EXPECT_EQ(reports.Lines(), std::vector<std::string>{c.lines})
        << "soft mode " << c.softMode << ", language " << c.language;
    EXPECT_EQ(TakeText(), "") << "nothing drawn";
    gFontCache.Clear();
  }
}

}  // namespace
