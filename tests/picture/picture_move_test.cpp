/*
 * Checks how a picture changes through Move and MoveCorners: targets, frozen start values, kept
 * values, delays, relative moves and bad arguments. Most tests take a StandingPicture, set the
 * fields of a running change by hand, call a move and compare the start and target fields.
 * GetProperty reads the values as shown at that moment, part way between start and target. A
 * delayed move is queued in the record instead, and UpdatePictures runs it later on the records in
 * gPictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "picture/picture_context.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_show.h"
#include "picture/picture_test_support.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

using test::StandingPicture;
constexpr int32_t K = kPictureKeep;
// 100 in each channel, which gives a tint of 0.
constexpr int32_t kNeutral = 0x646464;
const std::array<int32_t, 8> kKeepAll{};

class PictureMoveTest : public test::FreshGameTest {
 protected:
  // The frame counts and positions worked out below assume one frame per update and a screen scale
  // of 1.
  PictureMoveTest() { gFrameStep = 1, gScreenScale = 1; }
  // The source is a global pointer, so without this reset the display origin set by one test would
  // reach the next.
  ~PictureMoveTest() override { gPictureDisplayOriginSource = nullptr; }
  test::RuntimeErrorCapture reports_;
  test::EventLocationStub location_;
};

TEST_F(PictureMoveTest, FramesZeroArrivesAtOnceAndADelayQueuesTheMove) {
  Zere_Picture p = StandingPicture(1);
  // The arguments are x, y, pattern, opacity, blend, frames, zoom x, zoom y, angle, colour, delay
  // and relative flag.
  p.Move(50, 60, 2, 128, 1, 0, 120, 80, 900, PackPictureColor(200, 100, 50), 0, 0);
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 60);
  EXPECT_EQ(p.startX, 100) << "the start is where it stood";
  EXPECT_EQ(p.framesLeft, 0);
  EXPECT_EQ(p.GetProperty(0), 50) << "shown at the target at once";
  EXPECT_EQ(p.GetProperty(5), 128);
  EXPECT_EQ(p.GetProperty(7), 120);
  EXPECT_EQ(p.GetProperty(12), 80);
  EXPECT_EQ(p.pattern, 2);
  EXPECT_EQ(p.blend, 1);
  EXPECT_EQ(p.angle, 900);
  // Each tint is (channel - 100) x 2.55, truncated toward zero: 50 gives -127.5 and so -127.
  EXPECT_EQ(std::vector<int32_t>({p.tintR, p.tintG, p.tintB}), std::vector<int32_t>({254, 0, -127}))
      << "100 x 2.55 is a hair below 255 in doubles";

  // The picture has to stand in the global list here, because UpdatePictures takes no argument and
  // works from there.
  gPictures.pictures = {StandingPicture(1)};
  gPictures.Reindex();
  Zere_Picture& q = gPictures.pictures[0];
  q.Move(50, 60, 2, 128, 1, 0, 120, 80, 900, kNeutral, 60, 1);
  EXPECT_EQ(q.x, 100) << "a delayed move changes nothing now";
  EXPECT_EQ(q.framesLeft, -1);
  ASSERT_EQ(q.queuedInts.size(), 1u);
  // The delay comes first, then a 2, then the other arguments of Move in their own order with the
  // relative flag last.
  EXPECT_EQ(q.queuedInts[0], std::vector<int32_t>({60, 2, 50, 60, 2, 128, 1, 0, 120, 80, 900, kNeutral, 1}));
  EXPECT_EQ(q.queuedStrings[0], std::vector<SharedText>({""}));
  for (int frame = 1; frame <= 60; ++frame) UpdatePictures();
  EXPECT_EQ(gPictures.pictures[0].x, 100) << "not yet after 60 updates";
  UpdatePictures();
  EXPECT_EQ(gPictures.pictures[0].x, 150) << "the 61st update runs it, relative to where it stood";
  EXPECT_TRUE(gPictures.pictures[0].queuedInts.empty());
}

TEST_F(PictureMoveTest, AMoveDuringAChangeStartsFromTheStateOfTheNextFrame) {
  Zere_Picture p = StandingPicture(1);
  p.startX = 0, p.x = 40;
  p.startOpacity = 0, p.opacity = 200;
  p.startAngle = 0, p.angle = 400;
  p.startZoomX = 100, p.zoomX = 200;
  p.startTintR = 0, p.tintR = 100;
  p.framesLeft = 20, p.totalFrames = 40;
  // The running change has 20 of 40 frames left, and the frozen start is taken one frame on, with
  // 19 left. Opacity is 200 - 200 x 19 / 40 = 105 and the angle 400 - 190 = 210.
  p.Move(0, 0, K, K, 15, 10, K, K, K, 0x1000000, 0, 0);
  EXPECT_EQ(p.startX, 21) << "40 - 40 x 19 / 40, truncated";
  EXPECT_EQ(p.startOpacity, 105) << "a plain move freezes the opacity too";
  EXPECT_EQ(p.startAngle, 210);
  EXPECT_DOUBLE_EQ(p.startZoomX, 152.5) << "zooms stay doubles";
  // The remaining part is truncated, not the result: 100 x 19 / 40 = 47.5 becomes 47, which leaves
  // 53. Truncating 52.5 would give 52.
  EXPECT_EQ(p.startTintR, 53);
  EXPECT_EQ(p.framesLeft, 10);
  EXPECT_EQ(p.totalFrames, 10);
}

TEST_F(PictureMoveTest, KeepValuesLeaveTheirTargets) {
  struct Case {
    const char* what;
    int32_t pattern, opacity, blend, zoomX, zoomY, angle, color;
  } cases[] = {
      {"pattern kept", K, 9, 2, 70, 80, 5, kNeutral},
      {"opacity kept", 3, K, 2, 70, 80, 5, kNeutral},
      {"blend 15 keeps the blend", 3, 9, 15, 70, 80, 5, kNeutral},
      {"one zoom kept keeps both", 3, 9, 2, 50, K, 5, kNeutral},
      {"the other zoom kept keeps both", 3, 9, 2, K, 50, 5, kNeutral},
      {"angle kept", 3, 9, 2, 70, 80, K, kNeutral},
      {"the colour keep bit keeps the tint", 3, 9, 2, 70, 80, 5, 0x1000000 | PackPictureColor(0, 0, 0)},
  };
  for (const Case& c : cases) {
    Zere_Picture p = StandingPicture(1);
    // These values differ from the ones the cases pass, so a kept value cannot be mistaken for a
    // set one.
    p.pattern = 1, p.blend = 3, p.angle = 7, p.tintR = 11;
    p.Move(0, 0, c.pattern, c.opacity, c.blend, 0, c.zoomX, c.zoomY, c.angle, c.color, 0, 0);
    EXPECT_EQ(p.pattern, c.pattern == K ? 1 : c.pattern) << c.what;
    EXPECT_EQ(p.opacity, c.opacity == K ? 255 : c.opacity) << c.what;
    EXPECT_EQ(p.blend, c.blend == 15 ? 3 : c.blend) << c.what;
    const bool zoomKept = c.zoomX == K || c.zoomY == K;
    EXPECT_EQ(p.zoomX, zoomKept ? 100 : c.zoomX) << c.what;
    EXPECT_EQ(p.zoomY, zoomKept ? 100 : c.zoomY) << c.what;
    EXPECT_EQ(p.angle, c.angle == K ? 7 : c.angle) << c.what;
    EXPECT_EQ(p.tintR, (c.color & 0x1000000) ? 11 : 0) << c.what;
  }
}

TEST_F(PictureMoveTest, FourCornerPicturesMoveAsAWhole) {
  Zere_Picture p = StandingPicture(1);
  p.fourCorner = 1;
  p.cornerX = p.startCornerX = {0, 11, 0, 11};
  p.cornerY = p.startCornerY = {0, 0, 11, 11};
  Zere_Picture relative = p;
  // A relative move adds the offset to each corner, so the shape stays the same.
  relative.Move(10, 0, K, K, 15, 0, K, K, K, kNeutral, 0, 1);
  EXPECT_EQ(relative.cornerX, (std::array<double, 4>{10, 21, 10, 21}));
  EXPECT_EQ(relative.cornerY, p.cornerY);
  // A picture without four corners would freeze its opacity at 100 - 100 x 4 / 10 = 60 here.
  p.opacity = 100, p.startOpacity = 0, p.framesLeft = 5, p.totalFrames = 10;
  p.Move(100, 50, K, K, 15, 0, K, K, K, kNeutral, 0, 0);
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{95, 106, 95, 106})) << "the truncated mean 5 goes to 100";
  EXPECT_EQ(p.cornerY, (std::array<double, 4>{45, 45, 56, 56}));
  EXPECT_EQ(p.startOpacity, 0) << "a four-corner picture keeps the start opacity of the running change";
}

TEST_F(PictureMoveTest, AScrollLinkedMoveTakesAMapPosition) {
  gPictureDisplayOriginSource = [](int32_t& x, int32_t& y) { x = 256, y = 40; };
  Zere_Picture p = StandingPicture(1);
  p.scrollLinked = 1;
  p.Move(100, 50, K, K, 15, 0, K, K, K, kNeutral, 0, 0);
  EXPECT_EQ(p.x, 100) << "no display origin is added";
  // The shown position is the map position less a quarter of the display origin: 100 - 256 / 4 =
  // 36, and 50 - 40 / 4 = 40 below.
  EXPECT_EQ(p.GetProperty(0), 36);
  EXPECT_EQ(p.GetProperty(1), 40);
}

TEST_F(PictureMoveTest, ACornerMoveStartsFromTheRectangleThePictureStandsIn) {
  Zere_Picture p = StandingPicture(1);
  p.anchor = p.startAnchor = 1;
  // The first eight numbers are x, y pairs for top left, top right, bottom left and bottom right.
  // The start corners are the 64 x 32 rectangle centred on (100, 100), so x runs from 68 to 132.
  p.MoveCorners({0, 0, 50, 0, 0, 50, 50, 50}, K, K, 15, 10, K, K, K, kNeutral, 0, 0);
  EXPECT_EQ(p.startCornerX, (std::array<double, 4>{68, 132, 68, 132}));
  EXPECT_EQ(p.startCornerY, (std::array<double, 4>{84, 84, 116, 116}));
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{0, 50, 0, 50}));
  EXPECT_EQ(p.fourCorner, 1);
  EXPECT_EQ(p.framesLeft, 10);
  EXPECT_EQ(p.GetProperty(13), 68) << "the drawn start";

  // Half way through the change, a relative corner move goes on from where the corners are.
  p.framesLeft = 6;  // 5 after this frame
  p.MoveCorners({1, 0, 1, 0, 1, 0, 1, 0}, K, K, 15, 4, K, K, K, kNeutral, 0, 1);
  // The corner runs from 68 to 0, so with 5 of 10 frames left it stands at 34. The offset of 1
  // counts from there and gives 35, not from the old target 0.
  EXPECT_EQ(p.startCornerX[0], 34);
  EXPECT_EQ(p.cornerX[0], 35);

  Zere_Picture moving = StandingPicture(2);
  moving.startX = 0, moving.framesLeft = 10, moving.totalFrames = 10;  // half way at 5 of 10 after this frame
  moving.framesLeft = 6;
  moving.MoveCorners({0, 0, 0, 0, 0, 0, 0, 0}, K, K, 15, 1, K, K, K, kNeutral, 0, 1);
  // 40 is 100 - 100 x 6 / 10, the position with six of the ten frames left.
  EXPECT_EQ(moving.startCornerX[0], 40) << "a running plain move: corners from where it stands, never from 0";
}

TEST_F(PictureMoveTest, StringWindowAndShapePicturesTakeAPlainMove) {
  for (int kind = 0; kind < 3; ++kind) {
    Zere_Picture p = StandingPicture(1);
    p.isString = kind == 0;
    p.windowKind = kind != 0;
    p.shapeKind = kind == 2 ? 0 : -1;
    // For these kinds only the first pair, (30, 40), counts, and it is taken as the plain
    // position.
    p.MoveCorners({30, 40, 1, 1, 2, 2, 3, 3}, K, K, 15, 0, K, K, K, kNeutral, 0, 0);
    EXPECT_EQ(p.x, 30) << kind;
    EXPECT_EQ(p.y, 40) << kind;
    EXPECT_EQ(p.fourCorner, 0) << kind;
  }
}

TEST_F(PictureMoveTest, APatternAboveTheCellsIsReportedAndTheFramesStay) {
  Zere_Picture p = StandingPicture(7, 4);
  // The picture has 4 cells, so pattern 9 is out of range. The corners are already written when
  // the move stops, but the placement mode and the frame count are not.
  p.MoveCorners({0, 0, 50, 0, 0, 50, 50, 50}, 9, K, 15, 10, K, K, K, kNeutral, 0, 0);
  ASSERT_EQ(reports_.Lines().size(), 1u);
  EXPECT_NE(reports_.Lines()[0].find("ID7"), std::string::npos) << reports_.Lines()[0];
  EXPECT_NE(reports_.Lines()[0].find("@event"), std::string::npos);
  EXPECT_EQ(p.cornerX[1], 50) << "the corners changed";
  EXPECT_EQ(p.fourCorner, 0) << "the placement mode stays";
  EXPECT_EQ(p.framesLeft, -1);

  // Reports add up over the test, so this bad pattern makes the second one. The 30 frames are
  // dropped, though the position is taken.
  p.Move(10, 20, 5, K, 15, 30, K, K, K, kNeutral, 0, 0);
  EXPECT_EQ(reports_.Lines().size(), 2u);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.framesLeft, -1) << "reached at once, no frames set";
  p.pattern = 4;
  p.Move(10, 20, 4, K, 15, 30, K, K, K, kNeutral, 0, 0);
  EXPECT_EQ(reports_.Lines().size(), 2u) << "the last cell is fine";
}

// Nothing is compared here: the test passes when no call crashes or, in a build with sanitizers,
// trips one.
TEST_F(PictureMoveTest, ExtremeArgumentsAndSavedCountersRunClean) {
  const std::vector<int32_t> values{INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, INT_MAX};
  for (int32_t v : values) {
    Zere_Picture p = StandingPicture(1, 0);
    p.framesLeft = 50, p.totalFrames = 0;  // a save may hold frames left with no length
    // Converting a double this large to an integer is undefined in C++, so the code has to limit
    // it first.
    p.startX = -1e300, p.x = 1e300;
    p.Move(v, v, v, v, v & 15, v, v, v, v, v, 0, 1);
    // The distance from INT_MIN to INT_MAX does not fit in 32 bits, and here it meets the largest
    // possible frame count.
    p.startOpacity = INT_MIN, p.opacity = INT_MAX, p.framesLeft = INT_MAX, p.totalFrames = 1;
    p.MoveCorners({v, v, v, v, v, v, v, v}, v, v, 15, v, v, v, v, v, 0, v);
    p.Move(v, v, v, v, 15, v, K, K, v, v, 0, 0);
    for (int32_t property = -1; property <= 23; ++property) p.GetProperty(property);
    p.Update();
  }
}

// A move measures a string picture again (the target cell size follows what its text lays out now, here at a
// larger message font size); the start cell size stays.
TEST_F(PictureMoveTest, AMoveMeasuresAStringPictureAgain) {
  gSystem.messageFontSize = 20;
  ShowStringPictures(1, 1, "Zere", PictureShowArgs());
  const int32_t small = test::PictureNumbered(1)->cellWidth, smallHeight = test::PictureNumbered(1)->cellHeight;
  gSystem.messageFontSize = 40;
  ShowStringPictures(2, 2, "Zere", PictureShowArgs());
  const int32_t large = test::PictureNumbered(2)->cellWidth, largeHeight = test::PictureNumbered(2)->cellHeight;
  // If both font sizes gave the same width, the checks below could not tell a new measurement from
  // the old one.
  ASSERT_GT(large, small);
  Zere_Picture& p = *test::PictureNumbered(1);
  p.Move(10, 10, K, K, 15, 0, K, K, K, 0x1000000, 0, 0);
  // Picture 2 holds the same text shown at size 40, so its cell is the size expected for picture 1
  // after the move.
  EXPECT_EQ(std::vector<int32_t>({p.cellWidth, p.cellHeight}), std::vector<int32_t>({large, largeHeight}));
  EXPECT_EQ(std::vector<int32_t>({p.startCellWidth, p.startCellHeight}), std::vector<int32_t>({small, smallHeight}));
}

}  // namespace
