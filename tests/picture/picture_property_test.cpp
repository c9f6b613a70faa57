/*
 * Checks what a picture answers when asked for its numbered properties, and what text is found for
 * a picture number. The tests set a picture's fields directly and call GetProperty without drawing
 * anything; the typewriter part also runs Update. Answers depend on globals beside the picture
 * (mouse position, data version, display origin, frame step), so a test that needs one sets it
 * before it asks. A running move is interpolated from the start fields to the target fields, which
 * is why the helpers write both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "picture/picture_context.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_test_support.h"
#include "picture/picture_text.h"
#include "picture/picture_typewriter.h"
#include "state/data_version.h"
#include "state/input_state.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "text/picture_text_source.h"

namespace {

using test::StandingPicture;

class PicturePropertyTest : public test::FreshGameTest {
 protected:
  // The origin source is a global hook that one test installs; left in place it would shift
  // scroll-linked pictures in later tests.
  ~PicturePropertyTest() override { gPictureDisplayOriginSource = nullptr; }
  // A standing picture (anchor 0) drawn over left..right, top..bottom: a mirrored side has zoom -100.
  static Zere_Picture Drawn(double left, double top, double right, double bottom) {
    Zere_Picture p = StandingPicture(1);
    p.anchor = p.startAnchor = 0;
    p.x = p.startX = left, p.y = p.startY = top;
    // The size stays positive and the sign goes into the zoom: Drawn(50, 40, 10, 20) stands at
    // (50, 40) with a 40 x 20 cell and zoom -100, so it extends left and up to (10, 20).
    p.cellWidth = p.startCellWidth = int32_t(std::abs(right - left));
    p.cellHeight = p.startCellHeight = int32_t(std::abs(bottom - top));
    p.zoomX = p.startZoomX = right < left ? -100 : 100;
    p.zoomY = p.startZoomY = bottom < top ? -100 : 100;
    return p;
  }
  static int32_t MouseOver(Zere_Picture& p, int32_t x, int32_t y) {
    gInput.mouseX = x, gInput.mouseY = y;
    // Property 8 answers 1 when the mouse is over the picture; it reads the position from gInput,
    // so that must be written first.
    return p.GetProperty(8);
  }
};

TEST_F(PicturePropertyTest, SizesAndZooms) {
  Zere_Picture image = StandingPicture(1);
  image.zoomX = image.startZoomX = 200;
  EXPECT_EQ(image.GetProperty(2), 64) << "the unzoomed cell width";
  EXPECT_EQ(image.GetProperty(3), 32);
  EXPECT_EQ(image.GetProperty(11), 200);
  Zere_Picture window = StandingPicture(2);
  window.windowKind = 1, window.splitX = 100, window.splitY = 40;
  // A window reports its zoomed size, taken from the split fields: 100 at 150% is 150 and 40 at
  // 50% is 20. The image above reported its cell size without the zoom.
  window.zoomX = 150, window.zoomY = 50;
  EXPECT_EQ(window.GetProperty(2), 150);
  EXPECT_EQ(window.GetProperty(3), 20);
  struct Case {
    double zoomX, zoomY;
    // Property 7 folds two zooms into one number: the horizontal zoom, or the vertical one when
    // the horizontal is 100. The fraction is cut off, so 99.9 gives 99, where rounding would give
    // 100.
    int32_t property7;
  } cases[] = {{100, 50, 50}, {80, 50, 80}, {100, 100, 100}, {99.9, 50, 99}};
  for (const Case& c : cases) {
    image.zoomX = image.startZoomX = c.zoomX;
    image.zoomY = image.startZoomY = c.zoomY;
    EXPECT_EQ(image.GetProperty(7), c.property7) << c.zoomX << " x " << c.zoomY;
  }
}

TEST_F(PicturePropertyTest, PositionsFollowTheRunningMoveAndTheScroll) {
  gPictureDisplayOriginSource = [](int32_t& x, int32_t& y) { x = 256, y = -8; };
  Zere_Picture p = StandingPicture(1);
  // One of four frames is left, so a quarter of the way back to the start remains: x is 100 + (0 -
  // 100) / 4 = 75 and opacity 200 - 50 = 150. The angle is -22.5, cut toward zero to -22.
  p.startX = 0, p.x = 100, p.framesLeft = 1, p.totalFrames = 4;
  p.startOpacity = 0, p.opacity = 200, p.startAngle = -90, p.angle = 0;
  EXPECT_EQ(p.GetProperty(0), 75);
  EXPECT_EQ(p.GetProperty(5), 150);
  EXPECT_EQ(p.GetProperty(6), -22);
  // With the move over, x counts as its target 100 again, so the scroll terms below can be read on
  // their own.
  p.framesLeft = -1;
  p.scrollLinked = 1;
  p.wrapTotalX = 5;
  EXPECT_EQ(p.GetProperty(0), 41) << "100 - 256 / 4 + the wrap total";
  // The origin's y is -8, so a quarter of it subtracted moves the picture down: 100 + 2.
  EXPECT_EQ(p.GetProperty(1), 102);
  // The corner properties have no answer until the picture is drawn by its four corners.
  for (int32_t property = 13; property <= 20; ++property) EXPECT_EQ(p.GetProperty(property), -1) << property;

  p.fourCorner = 1;
  p.cornerX = p.startCornerX = {0.5, 10.7, 0.9, 10.9};
  p.cornerY = p.startCornerY = {0, 0, 20, 20};
  EXPECT_EQ(p.GetProperty(0), 5 + 5 - 64) << "the sum truncated after each addition: 0, 10, 10, 20";
  // The second corner's x: 10.7 - 64 = -53.3, cut to -53. Truncating before the subtraction would
  // give -54, and adding the wrap total would give -48.
  EXPECT_EQ(p.GetProperty(15), -53) << "corners add no wrap total";
  EXPECT_EQ(p.GetProperty(20), 22);
  EXPECT_EQ(p.GetProperty(23), -1);
  EXPECT_EQ(p.GetProperty(-1), -1);
}

TEST_F(PicturePropertyTest, VisibilityDuringAnErase) {
  Zere_Picture p = StandingPicture(1);
  EXPECT_EQ(p.GetProperty(9), 1);
  // An erase that still has frames to run leaves the picture visible; it stops counting as visible
  // when the frames reach 0, even before the erased flag is set.
  p.erasing = 1, p.framesLeft = 1;
  EXPECT_EQ(p.GetProperty(9), 1);
  p.framesLeft = 0;
  EXPECT_EQ(p.GetProperty(9), 0);
  p.erasing = 0, p.erased = 1;
  EXPECT_EQ(p.GetProperty(9), 0);
  EXPECT_EQ(MouseOver(p, 100, 100), 0) << "an erased picture is under no mouse";
}

TEST_F(PicturePropertyTest, MouseOverAnUnrotatedPictureCountsItsEdges) {
  Zere_Picture p = Drawn(10, 20, 50, 40);
  // Both edges belong to the picture, so a width of 40 from x 10 covers 10 to 50 and the first
  // miss on the right is 51.
  struct Case {
    int32_t x, y, over;
  } cases[] = {{10, 20, 1}, {50, 40, 1}, {30, 30, 1}, {9, 30, 0}, {51, 30, 0}, {30, 41, 0}};
  for (const Case& c : cases) EXPECT_EQ(MouseOver(p, c.x, c.y), c.over) << c.x << ", " << c.y;
  Zere_Picture flipped = Drawn(50, 40, 10, 20);
  EXPECT_EQ(MouseOver(flipped, 10, 20), 1) << "a mirrored rectangle counts the same";
}

// The mouse-over test works out this frame's geometry first: a picture just shown or moved answers for its
// new place before it is drawn.
TEST_F(PicturePropertyTest, MouseOverFollowsAMoveBeforeTheNextDraw) {
  Zere_Picture p = StandingPicture(1);  // 64 x 32 at (100, 100), never drawn
  // Anchor 0 makes (x, y) the top-left corner, so the picture covers 100..164 by 100..132.
  p.anchor = p.startAnchor = 0;
  EXPECT_EQ(MouseOver(p, 110, 110), 1);
  constexpr int32_t keep = kPictureKeep, keepTint = 0x1000000;
  // Zero frames puts the picture at x 300 at once, covering 300..364, with no update or draw in
  // between.
  p.Move(300, 100, keep, keep, 15, 0, keep, keep, keep, keepTint, 0, 0);
  EXPECT_EQ(MouseOver(p, 110, 110), 0) << "the old place";
  EXPECT_EQ(MouseOver(p, 364, 132), 1) << "the new place's bottom-right corner";
  p.Move(200, 100, keep, keep, 15, 10, keep, keep, keep, keepTint, 0, 0);
  // Ten frames from x 300 to 200, none run yet: the picture still stands at 300.
  EXPECT_EQ(MouseOver(p, 280, 110), 0);
  // 310 lies in 300..364 but outside the target's 200..264, so a test that jumped to the target
  // would miss here.
  EXPECT_EQ(MouseOver(p, 310, 110), 1);
}

TEST_F(PicturePropertyTest, RotatedPicturesAreHitByTheirTurnedOutlineFromVersion230) {
  Zere_Picture p = Drawn(0, 0, 100, 100);
  // Angles are in tenths of a degree: 450 turns the square by 45 degrees about its centre (50,
  // 50). The diamond's tips then lie about 70.7 from the centre, so (110, 50) and (50, -15) are
  // inside, while (5, 5), a corner of the unturned square, is outside. Version 229 still tests the
  // unturned square.
  p.angle = p.startAngle = 450;
  struct Case {
    int32_t version, x, y, over;
  } cases[] = {
      {230, 50, 50, 1}, {230, 5, 5, 0}, {230, 110, 50, 1}, {230, 50, -15, 1},
      {229, 5, 5, 1},   {229, 110, 50, 0},
  };
  for (const Case& c : cases) {
    gDataVersion = c.version;
    EXPECT_EQ(MouseOver(p, c.x, c.y), c.over) << "version " << c.version << " at " << c.x << ", " << c.y;
  }
  gDataVersion = 230;
  p.angle = p.startAngle = 0;
  p.angleOffsetTarget = p.angleOffsetStart = 450;
  EXPECT_EQ(MouseOver(p, 110, 50), 1) << "the angle offset turns it too";
}

TEST_F(PicturePropertyTest, FourCornerHitsAndPointsOnACorner) {
  gDataVersion = 230;
  // The cell has no size, so a hit can come from the corners alone.
  Zere_Picture p = Drawn(0, 0, 0, 0);
  p.fourCorner = 1;
  p.cornerX = p.startCornerX = {0, 100, 0, 60};  // corner 4 pulled in
  p.cornerY = p.startCornerY = {0, 0, 100, 60};
  EXPECT_EQ(MouseOver(p, 20, 20), 1);
  EXPECT_EQ(MouseOver(p, 90, 90), 0) << "outside the quadrangle, inside its box";
  EXPECT_EQ(MouseOver(p, 0, 0), 1) << "on a drawn corner: over, not NaN";
  EXPECT_EQ(MouseOver(p, 60, 60), 1);
  Zere_Picture turned = Drawn(0, 0, 100, 100);
  // A quarter turn maps the square onto itself, so (100, 0) is still a corner and must count
  // despite rounding in the rotation.
  turned.angle = turned.startAngle = 900;
  EXPECT_EQ(MouseOver(turned, 100, 0), 1) << "a turned rectangle's corner";
  gDataVersion = 229;
  EXPECT_EQ(MouseOver(p, 90, 90), 1) << "older data test the bounding box";
}

TEST_F(PicturePropertyTest, TypedOutAfterTheRightUpdate) {
  // No row is done on its first update, however high the speed. The last two rows mark the limit
  // at speed 1000000: 33333 bytes are done by the second update, one byte more needs a third.
  struct Case {
    int32_t speed;
    size_t textBytes;
    std::vector<int32_t> afterUpdates;  // property 10 after each update
  } cases[] = {
      {30, 3, {0, 0, 1, 1}},
      {90, 3, {0, 1, 1}},
      {1000000, 3, {0, 1, 1}},
      {1000000, 33333, {0, 1}},
      {1000000, 33334, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    double counter = 0;
    std::vector<int32_t> seen;
    for (size_t update = 0; update < c.afterUpdates.size(); ++update) {
      counter = AdvanceTypewriter(counter, 1, c.speed);
      seen.push_back(TypewriterDone(counter, 0, 1, c.speed, c.textBytes) ? 1 : 0);
    }
    EXPECT_EQ(seen, c.afterUpdates) << "speed " << c.speed << ", " << c.textBytes << " bytes";
  }
  // The counter is capped at 50,000,000, so a huge speed and step cannot push it further.
  EXPECT_EQ(AdvanceTypewriter(49999999, 60, INT_MAX), 50000000);
  EXPECT_EQ(StandingPicture(1).GetProperty(10), -1) << "not a string picture";

  // Through the picture update: three one-byte characters at speed 30 and 90.
  gFrameStep = 1;
  for (const auto& [speed, expected] : {std::pair{30.0, std::vector<int32_t>{0, 0, 1}},
                                        std::pair{90.0, std::vector<int32_t>{0, 1, 1}}}) {
    Zere_Picture p = StandingPicture(1);
    p.isString = 1;
    p.textObject->text = "abc";
    p.textObject->speed = speed;
    std::vector<int32_t> seen;
    // The property is read after each update, so the answers line up with the expected list by
    // update number.
    for (size_t update = 0; update < expected.size(); ++update) p.Update(), seen.push_back(p.GetProperty(10));
    EXPECT_EQ(seen, expected) << "speed " << speed;
  }
  Zere_Picture waiting = StandingPicture(1);
  waiting.isString = 1, waiting.textObject->keyWait = 1, waiting.textObject->text = "abc";
  waiting.Update();
  EXPECT_EQ(waiting.textObject->displayCounter, 0) << "a key wait stops the typewriter";
}

TEST_F(PicturePropertyTest, PictureTextByNumber) {
  test::SetPictures({1, 2, 3});
  gPictures.pictures[0].isString = 1;
  gPictures.pictures[0].text = "hello";
  // The explicit length of 12 keeps the 0 byte and the tail; without it the string would end at
  // the 0 and the cut would not be tested.
  gPictures.pictures[1].fileName = std::string("pic.png\0tail", 12);
  gPictures.pictures[2].windowKind = 1;
  gPictures.pictures[2].shapeKind = 0;
  gPictures.pictures[2].fileName = "<SQUARE>";
  EXPECT_EQ(GetPictureText(1), "hello");
  EXPECT_EQ(GetPictureText(2), "pic.png") << "up to the first 0 byte";
  EXPECT_EQ(GetPictureText(3), "<SQUARE>");
  // A number with no picture yields this marker text, not an empty string, and the smallest int is
  // handled like any other missing number.
  EXPECT_EQ(GetPictureText(4), "<<NotFound>>");
  EXPECT_EQ(GetPictureText(INT_MIN), "<<NotFound>>");
  EXPECT_EQ(PictureTextOf(2), "pic.png") << "the text compiler reaches it";
}

}  // namespace
