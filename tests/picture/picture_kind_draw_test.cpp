// Window, shape and string pictures on the recording backend: the nine window cells stretched and tiled,
// each shape with its corners, gradient strips, and the origin of a turned text.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture/picture_context.h"
#include "picture/picture_list.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/recording.h"
#include "platform/graphics/strip_gradient.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"

namespace {

using platform::RecordedCall;

// Builds single pictures, calls their Draw directly and compares the recorded calls. Draw depends
// on global screen settings, so the constructor fixes them; at scale 1 the recorded coordinates
// equal game pixels.
class PictureKindDrawTest : public test::FreshGameTest {
 protected:
  PictureKindDrawTest() {
    platform::UseRecordingGraphics(640, 480);
    gScreenScale = 1, gScreenWidth = 640, gScreenHeight = 480;
    gDataVersion = 325;
  }
  ~PictureKindDrawTest() override { platform::UseGlGraphics(); }

  // A window picture of 8 x 8 cells (handles 10..18) sized w x h at (10, 20).
  static Zere_Picture Window(int32_t w, int32_t h, bool tiled) {
    // Nine cells are numbered row by row, so handle 10 is the top left, 14 the centre and 18 the
    // bottom right.
    Zere_Picture p = test::StandingPicture(1, 9);
    for (int k = 0; k < 9; ++k) p.cellHandles[size_t(k)] = 10 + k;
    // windowKind is 1 for shapes as well; shapeKind -1 is what makes this a nine-cell window.
    p.windowKind = 1, p.shapeKind = -1, p.windowTiling = tiled ? 1 : 0;
    // Start and current values are set alike here and below, so the picture stands still and no
    // movement shifts the expected coordinates.
    p.cellWidth = p.startCellWidth = p.cellHeight = p.startCellHeight = 8;
    // For windows and shapes splitX and splitY carry the width and height in pixels, not a number
    // of cells, and they may be zero or negative.
    p.splitX = w, p.splitY = h;
    p.x = p.startX = 10, p.y = p.startY = 20;
    return p;
  }
  static Zere_Picture Shape(int32_t kind, int32_t param, int32_t fill, int32_t w, int32_t h) {
    Zere_Picture p = test::StandingPicture(1, 0);
    p.windowKind = 1, p.shapeKind = kind, p.shapeParam = param, p.shapeFill = fill;
    p.splitX = w, p.splitY = h;
    p.x = p.startX = 10, p.y = p.startY = 20;
    return p;
  }
  static std::vector<RecordedCall> DrawAlone(Zere_Picture& p) {
    platform::ClearRecordedGraphicsCalls();
    p.Draw(1);
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : platform::RecordedGraphicsCalls()) {
      // Only calls whose name begins with Draw are kept, in the order made, so other recorded
      // calls cannot upset the counts.
      if (c.name.rfind("Draw", 0) == 0) out.push_back(c);
    }
    return out;
  }
  static std::vector<double> Head(const RecordedCall& c, size_t n) {
    // Takes the leading arguments, usually the rectangle, so that a test need not state the rest;
    // std::min keeps a shorter list from being read past its end.
    return std::vector<double>(c.args.begin(), c.args.begin() + std::min(n, c.args.size()));
  }
};

TEST_F(PictureKindDrawTest, WindowCellsStretchOverTheirRectangles) {
  Zere_Picture p = Window(40, 24, false);
  const auto draws = DrawAlone(p);
  // Corners at their own size, then the left, right, top, centre and bottom parts.
  const struct {
    // The window spans (10, 20) to (50, 44). Its 8 pixel corners leave a middle of 40 - 16 = 24 by
    // 24 - 16 = 8, so the top part runs from x 18 to 42 and the left part from y 28 to 36.
    int image;
    std::vector<double> rect;
  } want[] = {{10, {10, 20, 18, 28}}, {12, {42, 20, 50, 28}}, {16, {10, 36, 18, 44}}, {18, {42, 36, 50, 44}},
              {13, {10, 28, 18, 36}}, {15, {42, 28, 50, 36}}, {11, {18, 20, 42, 28}}, {14, {18, 28, 42, 36}},
              {17, {18, 36, 42, 44}}};
  ASSERT_EQ(draws.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(draws[i].name, "DrawStretched");
    EXPECT_EQ(draws[i].image, want[i].image) << i;
    EXPECT_EQ(Head(draws[i], 4), want[i].rect) << "cell " << want[i].image - 10;
  }
}

TEST_F(PictureKindDrawTest, TiledWindowPartsCentreTheirPattern) {
  Zere_Picture p = Window(44, 30, true);
  p.angle = p.startAngle = 900;
  const auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 9u);
  // Phase X = ((44 - 8) mod 16) / 2 = 2 for cells 1, 4, 7; phase Y = ((30 - 8) mod 16) / 2 = 3 for 3, 4, 5.
  const struct {
    int image;
    double phaseX, phaseY;
    bool turned;
  } want[] = {{13, 0, 3, false}, {15, 0, 3, false}, {11, 2, 0, false}, {14, 2, 3, true}, {17, 2, 0, false}};
  for (size_t i = 0; i < 5; ++i) {
    // The four corners are drawn first, so the tiled parts start at index 4.
    const RecordedCall& c = draws[4 + i];
    EXPECT_EQ(c.name, "DrawTiled");
    EXPECT_EQ(c.image, want[i].image);
    EXPECT_EQ(c.args[4], want[i].phaseX) << want[i].image;
    EXPECT_EQ(c.args[5], want[i].phaseY) << want[i].image;
    EXPECT_EQ(c.args[6], 1.0);
    EXPECT_EQ(c.args[7] != 0, want[i].turned) << "only the centre turns";
  }
  // The bottom right corner keeps its 8 x 8 size and its place against (54, 50), although the
  // angle is a quarter turn.
  EXPECT_EQ(Head(draws[3], 4), (std::vector<double>{46, 42, 54, 50})) << "windows are not turned";
}

TEST_F(PictureKindDrawTest, EmptyWindowsAndEmptyCellsDrawNothing) {
  Zere_Picture thin = Window(0, 24, false);
  EXPECT_TRUE(DrawAlone(thin).empty());
  Zere_Picture tiny = Window(40, 24, true);
  tiny.cellWidth = tiny.startCellWidth = 0;  // an image under 3 pixels wide
  EXPECT_TRUE(DrawAlone(tiny).empty());
  // From (10, 20) the negative size reaches to (-30, -4); with the edges swapped into order, the
  // top left cell lies at that corner.
  Zere_Picture flipped = Window(-40, -24, false);
  const auto draws = DrawAlone(flipped);
  ASSERT_EQ(draws.size(), 9u);
  EXPECT_EQ(Head(draws[0], 4), (std::vector<double>{-30, -4, -22, 4})) << "the rectangle is put in order";
}

TEST_F(PictureKindDrawTest, ShapesDrawInWhiteWithTheirCorners) {
  const struct {
    // A box is given by two corners, a line by its ends, an oval by centre and radii, a triangle
    // by three points; colour and shapeFill follow. The 31 x 21 oval halves with truncation:
    // centre (10 + 15, 20 + 10), radii 15 and 10. A triangle's param picks where its tip points: 1
    // down, 2 left, 3 right, 4 up. The line keeps its negative direction, and even one of zero
    // length is drawn.
    int32_t kind, param, fill, w, h;
    const char* call;
    std::vector<double> args;
  } cases[] = {
      {0, -1, 1, 30, 20, "DrawBox", {10, 20, 40, 40, 0xFFFFFF, 1}},
      {0, -1, 0, 30, 20, "DrawBox", {10, 20, 40, 40, 0xFFFFFF, 0}},
      {1, -1, 3, -30, -20, "DrawLine", {10, 20, -20, 0, 0xFFFFFF, 3}},
      {1, -1, 1, 0, 0, "DrawLine", {10, 20, 10, 20, 0xFFFFFF, 1}},
      {2, -1, 1, 31, 21, "DrawOval", {25, 30, 15, 10, 0xFFFFFF, 1, 1}},
      {3, 1, 1, 30, 20, "DrawTriangle", {10, 20, 40, 20, 25, 40, 0xFFFFFF, 1}},
      {3, 2, 0, 30, 20, "DrawTriangle", {40, 20, 40, 40, 10, 30, 0xFFFFFF, 0}},
      {3, 3, 1, 30, 20, "DrawTriangle", {10, 20, 10, 40, 40, 30, 0xFFFFFF, 1}},
      {3, 4, 1, 30, 20, "DrawTriangle", {10, 40, 40, 40, 25, 20, 0xFFFFFF, 1}},
  };
  for (const auto& c : cases) {
    Zere_Picture p = Shape(c.kind, c.param, c.fill, c.w, c.h);
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u) << c.call << " " << c.param;
    EXPECT_EQ(draws[0].name, c.call);
    EXPECT_EQ(draws[0].args, c.args) << c.call << " " << c.param;
  }
  Zere_Picture flat = Shape(0, -1, 1, 30, 0);
  EXPECT_TRUE(DrawAlone(flat).empty()) << "a box less than a pixel high";
}

TEST_F(PictureKindDrawTest, GradientStripsStepFromTheFirstColourToTheSecond) {
  // The parameter packs two colours of three digits each: 999 is white and 000 black. Kind 4 steps
  // across the width, one strip per pixel, hence 100 strips; kind 5 below steps down the height
  // and gets 50.
  Zere_Picture p = Shape(4, 999000, 1, 100, 20);
  const auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].name, "DrawStripGradient");
  EXPECT_EQ(draws[0].args, (std::vector<double>{10, 20, 110, 40, 0xFFFFFF, 0, 100, 1, 0}));
  EXPECT_EQ(platform::StripGradientColor(0xFFFFFF, 0, 0, 100), 0xFFFFFFu);
  // The last strip has index 99, so it stops at 3 and does not reach the second colour.
  EXPECT_EQ(platform::StripGradientColor(0xFFFFFF, 0, 99, 100), 0x030303u) << "255 - 99 x 255 / 100";
  // "<GRADY-911-119>": 255, 29, 29 down to 29, 29, 255.
  Zere_Picture v = Shape(5, 911119, 1, 10, 50);
  const auto vertical = DrawAlone(v);
  ASSERT_EQ(vertical.size(), 1u);
  EXPECT_EQ(vertical[0].args, (std::vector<double>{10, 20, 20, 70, 0xFF1D1D, 0x1D1DFF, 50, 1, 1}));
  // Strip 25 of 50 is halfway: red falls by 226 / 2 = 113 to 142, blue rises by 113 to 142, and
  // green is 29 at both ends.
  EXPECT_EQ(platform::StripGradientColor(0xFF1D1D, 0x1D1DFF, 25, 50), uint32_t(142 << 16 | 29 << 8 | 142));
}

TEST_F(PictureKindDrawTest, ATextTurnedAQuarterStaysCentredOnItsPosition) {
  Zere_Picture p = test::StandingPicture(1, 0);
  p.isString = 1, p.anchor = p.startAnchor = 1;
  p.cellWidth = p.startCellWidth = 40, p.cellHeight = p.startCellHeight = 20;
  p.angle = p.startAngle = 900;
  p.Draw(1);
  // The 40 x 20 text centred on (100, 100) turns about its centre: its top left goes to (110, 80).
  EXPECT_NEAR(p.textObject->originX, 110, 0.01);
  EXPECT_NEAR(p.textObject->originY, 80, 0.01);
  // The drawn rectangle ignores the turn: it is still 100 - 20 to 100 + 20 across and 100 - 10 to
  // 100 + 10 down.
  EXPECT_EQ(std::vector<double>({p.drawnLeft, p.drawnTop, p.drawnRight, p.drawnBottom}),
            (std::vector<double>{80, 90, 120, 110}));
}

// A scroll-linked text takes the display origin in screen pixels, truncated there: 6 quarter pixels at screen
// scale 2 are 3 screen pixels, while its rectangle (game pixels) moves by 6 / 4 = 1.
TEST_F(PictureKindDrawTest, AScrollLinkedTextTakesTheDisplayOriginInScreenPixels) {
  gScreenScale = 2;
  gPictureDisplayOriginSource = [](int32_t& x, int32_t& y) { x = 6, y = -6; };
  Zere_Picture p = test::StandingPicture(1, 0);  // at (100, 100)
  p.isString = 1, p.anchor = p.startAnchor = 0, p.scrollLinked = 1;
  p.cellWidth = p.startCellWidth = 40, p.cellHeight = p.startCellHeight = 20;
  p.Draw(1);
  // The source is a global, so it is reset as soon as the draw is done and cannot shift pictures
  // drawn later.
  gPictureDisplayOriginSource = nullptr;
  // The position 100 becomes 200 at scale 2, and 6 x 2 / 4 = 3 is taken off.
  EXPECT_EQ(p.textObject->originX, 200 - 3);
  EXPECT_EQ(p.textObject->originY, 200 + 3);
  // Truncation goes toward zero on both axes: -6 / 4 gives -1 and so 101, where rounding down
  // would give 102.
  EXPECT_EQ(std::vector<double>({p.drawnLeft, p.drawnTop}), (std::vector<double>{99, 101}));
}

}  // namespace
