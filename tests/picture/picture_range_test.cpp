/*
 * Checks commands that act on a range of picture numbers: copies and moves of one picture onto
 * many, effects applied to a range, and the filters that copies carry along. The tests fill the
 * global picture list, run a command and then look at the numbers, fields and recorded graphics
 * calls that result. The central rule is image ownership: a filtered picture draws from its own
 * work copy, while the unfiltered image stays shared, so copying, replacing and clearing must
 * create and delete the right handles. References from PictureNumbered point into the list, so
 * they are fetched again after a command that may add or remove pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "picture/picture_context.h"
#include "picture/picture_effect.h"
#include "picture/picture_filter.h"
#include "picture/picture_list.h"
#include "picture/picture_range.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "support/quit_signal_scope.h"
#include "support/runtime_error_capture.h"

namespace {

using test::PictureNumbered;
using test::PictureNumbers;
using test::SetPictures;

class PictureRangeTest : public test::FreshGameTest {
 protected:
  // Recording graphics stand in for the real backend, so image handles can be checked and calls
  // listed without a window.
  PictureRangeTest() {
    gFrameStep = 1;
    platform::UseRecordingGraphics(64, 48);
  }
  // The execution point hook and the graphics backend are global, so both go back before the next
  // test.
  ~PictureRangeTest() override {
    gPictureExecutionPointSource = nullptr;
    platform::UseGlGraphics();
  }
  // Picture `number` shows a new 4 x 4 image split 2 x 2 and is marked by its pattern.
  static Zere_Picture& WithImage(int32_t number) {
    Zere_Picture& p = *PictureNumbered(number);
    // 4 x 4 pixels of four bytes each make 64 bytes.
    const std::vector<uint8_t> pixels(64, 200);
    p.imageHandle = platform::CreateImageFromPixels(pixels.data(), 4, 4);
    std::vector<int> cells;
    platform::SplitImageByCount(p.imageHandle, 2, 2, &cells);
    p.cellHandles.assign(cells.begin(), cells.end());
    p.splitX = p.splitY = 2;
    // The pattern serves as a fingerprint: a picture with 1005 was made from number 5, whatever
    // number it has now.
    p.pattern = 1000 + number;
    return p;
  }
  test::RuntimeErrorCapture reports_;
};

TEST_F(PictureRangeTest, CopiesAndMovesFillTheTargetNumbers) {
  struct Case {
    const char* what;
    std::vector<int32_t> before;
    // With move set, the source disappears unless its own number lies in the target range: 5 moved
    // to 2..3 is gone, 5 moved to 5..6 stays. A range that ends at INT_MAX also needs a loop that
    // does not step past the last int.
    int32_t first, last, source, move;
    std::vector<int32_t> after;
    std::vector<int32_t> copies;  // numbers that now hold a copy of the source
  } cases[] = {
      {"copy 5 to 10..12 with 5 and 11", {5, 11}, 10, 12, 5, 0, {5, 10, 11, 12}, {10, 11, 12}},
      {"copy over three existing", {5, 10, 11, 12, 13}, 10, 12, 5, 0, {5, 10, 11, 12, 13}, {10, 11, 12}},
      {"move 5 to 5..5 does nothing", {5, 6}, 5, 5, 5, 1, {5, 6}, {}},
      {"move 5 to 5..6", {5, 6, 9}, 5, 6, 5, 1, {5, 6, 9}, {5, 6}},
      {"move 5 to 2..3", {1, 5, 7}, 2, 3, 5, 1, {1, 2, 3, 7}, {2, 3}},
      {"copy 5 onto 3..6 around itself", {1, 5, 8}, 3, 6, 5, 0, {1, 3, 4, 5, 6, 8}, {3, 4, 5, 6}},
      {"the range reversed counts the same", {5}, 9, 7, 5, 0, {5, 9, 10, 11}, {9, 10, 11}},
      {"no picture 4", {5}, 10, 12, 4, 0, {5}, {}},
      {"an empty list", {}, 10, 12, 4, 0, {}, {}},
      {"numbers up to the last int", {5}, INT_MAX - 1, INT_MAX, 5, 0, {5, INT_MAX - 1, INT_MAX}, {INT_MAX - 1, INT_MAX}},
  };
  for (const Case& c : cases) {
    SetPictures(c.before);
    for (Zere_Picture& p : gPictures.pictures) p.pattern = 1000 + p.number;
    CopyPictures(c.first, c.last, c.source, c.move);
    EXPECT_EQ(PictureNumbers(), c.after) << c.what;
    // The number list alone would not show whether an existing target was replaced; the source's
    // pattern does.
    for (int32_t n : c.copies) EXPECT_EQ(PictureNumbered(n)->pattern, 1000 + c.source) << c.what << ": " << n;
  }
  // Not even the rows with a missing source or an empty list report an error: a copy of nothing is
  // silent.
  EXPECT_TRUE(reports_.Lines().empty());
}

TEST_F(PictureRangeTest, CopiesTakeTheirShowOriginFromTheExecutionPoint) {
  gPictureExecutionPointSource = [] { return PictureExecutionPoint{3, 7, -1, 12}; };
  SetPictures({5});
  // An erase waiting with a delay of 10. Its strings sit at the same index in the second list, so
  // the two must stay the same length.
  PictureNumbered(5)->queuedInts = {{10, 3, 0, 0}};
  PictureNumbered(5)->queuedStrings = {{""}};
  CopyPictures(8, 8, 5, 0);
  const Zere_Picture& copy = *PictureNumbered(8);
  EXPECT_EQ(std::vector<int32_t>({copy.showMap, copy.showMapEvent, copy.showCommonEvent, copy.showLine}),
            std::vector<int32_t>({3, 7, -1, 12}));
  EXPECT_EQ(copy.queuedInts.size(), 1u) << "the queue goes with the copy";
  // The source keeps its own origin; copying stamps the new picture and leaves the old one as it
  // was.
  EXPECT_EQ(PictureNumbered(5)->showMap, -1);
}

TEST_F(PictureRangeTest, FilteredCopiesOwnTheirWorkCopies) {
  SetPictures({5, 11});
  const int32_t plain = WithImage(5).imageHandle;
  const std::vector<int32_t> plainCells = PictureNumbered(5)->cellHandles;
  ApplyPictureEffect(*PictureNumbered(5), 24, 0, 0, 0, 0);  // invert
  // The first filter switches the picture to a work copy, so the handle differs from the plain
  // image it started with.
  const int32_t sourceCopy = PictureNumbered(5)->imageHandle;
  ASSERT_NE(sourceCopy, plain);
  CopyPictures(10, 12, 5, 0);
  std::vector<int32_t> images;
  for (int32_t n : {10, 11, 12}) {
    const Zere_Picture& copy = *PictureNumbered(n);
    // The copies share the plain image and its cells by handle; what each one gets for itself is
    // the filtered image.
    EXPECT_EQ(copy.unfilteredImage, plain) << n;
    EXPECT_EQ(copy.unfilteredCellHandles, plainCells) << n;
    EXPECT_EQ(copy.filters.size(), 1u) << n;
    EXPECT_TRUE(platform::IsImage(copy.imageHandle)) << n;
    images.push_back(copy.imageHandle);
  }
  // std::unique compares neighbours, so the handles are sorted first; it then returns the end when
  // no handle occurs twice.
  std::sort(images.begin(), images.end());
  EXPECT_EQ(std::unique(images.begin(), images.end()), images.end()) << "one work copy each";
  EXPECT_EQ(std::count(images.begin(), images.end(), sourceCopy), 0);

  // Effect 27 clears the filters: the source goes back to the plain image and its work copy is
  // deleted. Had a copy shared that handle, it would now point at a deleted image.
  ApplyPictureEffect(*PictureNumbered(5), 27, 0, 0, 0, 0);
  EXPECT_EQ(PictureNumbered(5)->imageHandle, plain);
  EXPECT_FALSE(platform::IsImage(sourceCopy));
  EXPECT_EQ(PictureNumbered(10)->filters.size(), 1u) << "the copies keep their filters";
  EXPECT_TRUE(platform::IsImage(PictureNumbered(10)->imageHandle));
}

TEST_F(PictureRangeTest, CopiesOntoTheirOwnNumberNeverUseADeletedImage) {
  // The range 4..6 contains the source, so number 5 is replaced by a copy of itself, with and
  // without the move flag.
  for (int32_t move : {0, 1}) {
    SetPictures({5, 6});
    const int32_t plain = WithImage(5).imageHandle;
    ApplyPictureEffect(*PictureNumbered(5), 24, 0, 0, 0, 0);
    ApplyPictureEffect(*PictureNumbered(5), 21, 270, 0, 0, 0);
    const int32_t oldCopy = PictureNumbered(5)->imageHandle;
    // Drops the calls made while filtering, so the loop below sees just those of CopyPictures.
    platform::ClearRecordedGraphicsCalls();
    CopyPictures(4, 6, 5, move);
    EXPECT_EQ(PictureNumbers(), std::vector<int32_t>({4, 5, 6})) << move;
    EXPECT_FALSE(platform::IsImage(oldCopy)) << "the replaced source's work copy is deleted once";
    for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
      // The deletion itself has to name the old handle; any other call on it would mean that a
      // copy was still built from the replaced picture's image.
      if (call.name == "DeleteImage") continue;
      EXPECT_NE(call.image, oldCopy) << move << ": " << call.name << " on a deleted work copy";
    }
    for (const Zere_Picture& p : gPictures.pictures) {
      EXPECT_TRUE(platform::IsImage(p.imageHandle)) << move << ": " << p.number;
      EXPECT_EQ(p.unfilteredImage, plain);
      for (int32_t cell : p.cellHandles) EXPECT_TRUE(platform::IsImage(cell)) << p.number;
    }
  }
}

TEST_F(PictureRangeTest, AVeryLongCopyIsCutAndReported) {
  SetPictures({5});
  CopyPictures(0, INT_MAX, 5, 1);
  EXPECT_EQ(gPictures.pictures.size(), size_t(kMaxNewPicturesPerCommand));
  // The range starts at 0, so the last number is one below the limit. Asking for numbers up to
  // INT_MAX is cut there with a single report, not refused.
  EXPECT_EQ(gPictures.pictures.back().number, kMaxNewPicturesPerCommand - 1);
  EXPECT_EQ(reports_.Lines().size(), 1u);
}

TEST_F(PictureRangeTest, RangeCommandsReachOnlyTheirRange) {
  SetPictures({0, 1, 2, 3, 4});
  // Command 1001 turns the mask on for numbers 1 to 3, and 1002 below turns it off again.
  ApplyPictureRangeCommand(1, 3, 1001, 0, 0, 0, 0);
  std::vector<int32_t> masks;
  for (const Zere_Picture& p : gPictures.pictures) masks.push_back(p.useMask);
  EXPECT_EQ(masks, std::vector<int32_t>({0, 1, 1, 1, 0}));
  // The span of this range does not fit in 32 bits, so it cannot be handled by subtracting the
  // ends in int or by visiting every number.
  ApplyPictureRangeCommand(-2147483647, 2147483646, 1002, 0, 0, 0, 0);
  for (const Zere_Picture& p : gPictures.pictures) EXPECT_EQ(p.useMask, 0) << p.number;

  SetPictures({5, 12, 25});
  ApplyPictureRangeCommand(10, 20, 0, 200, 0, 0, 30);
  EXPECT_EQ(PictureNumbered(5)->flashFramesLeft, 0);
  EXPECT_EQ(PictureNumbered(12)->flashFramesLeft, 30);
  EXPECT_EQ(PictureNumbered(25)->flashFramesLeft, 0);
  // Command 15 copies picture 25 to the range and 16 moves picture 5 there: the fourth argument is
  // the source number. 12 already exists and is replaced, so the list still holds each number
  // once.
  ApplyPictureRangeCommand(10, 20, 15, 25, 0, 0, 0);
  EXPECT_EQ(PictureNumbers(), std::vector<int32_t>({5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25}));
  ApplyPictureRangeCommand(10, 20, 16, 5, 0, 0, 0);
  EXPECT_EQ(PictureNumbers().front(), 10) << "5 moved away";
  // An unknown command with extreme arguments has to return without harm; there is no result to
  // compare.
  ApplyPictureRangeCommand(INT_MIN, INT_MAX, 777, INT_MIN, INT_MAX, INT_MIN, INT_MAX);
}

TEST_F(PictureRangeTest, FilterParameters) {
  struct Case {
    // Values below 8 give width 8, 8 to 11 give 16, and 12 upward give 32. From 16 to 20 the
    // strength rises by 160 a step, and INT_MAX stays at the largest int instead of wrapping. A
    // strength of 0 in the table means that it is not compared.
    int32_t value, width, strength;
  } cases[] = {{4, 8, 200}, {7, 8, 0}, {8, 16, 0}, {11, 16, 0}, {12, 32, 0}, {16, 32, 2720}, {20, 32, 3360},
               {-5, 8, 0}, {INT_MAX, 32, INT_MAX}};
  for (const Case& c : cases) {
    int32_t width = 0, strength = 0;
    GaussFilterParameters(c.value, width, strength);
    EXPECT_EQ(width, c.width) << c.value;
    if (c.strength != 0) {
      EXPECT_EQ(strength, c.strength) << c.value;
    }
  }
  EXPECT_EQ(RelativeFilterHue(270), -90);
  EXPECT_EQ(RelativeFilterHue(-270), -270) << "remainders keep the sign: the filter turns by it as it is";
  EXPECT_EQ(RelativeFilterHue(180), -180);
  // INT_MIN % 360 is -128, and shifting by 180 and back leaves -128.
  EXPECT_EQ(RelativeFilterHue(INT_MIN), (INT_MIN % 360 + 180) % 360 - 180);
}

TEST_F(PictureRangeTest, FiltersGoThroughAWorkCopyAndClearBack) {
  SetPictures({1, 2});
  Zere_Picture& p = WithImage(1);
  const int32_t plain = p.imageHandle;
  platform::ClearRecordedGraphicsCalls();
  ApplyPictureEffect(p, 23, 16, 0, 0, 0);
  ApplyPictureEffect(p, 26, -5, 300, 10, 20);
  ApplyPictureEffect(p, 22, 400, 5, 6, 0);
  std::vector<std::string> filters;
  for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
    if (call.name.rfind("Filter", 0) == 0) {
      filters.push_back(call.name);
      // Filters change pixels in place, so running one on the plain image would alter the other
      // pictures that show it.
      EXPECT_EQ(call.image, p.filterImage) << "never on the shared image";
    }
  }
  EXPECT_EQ(filters, std::vector<std::string>({"FilterGauss", "FilterLevels", "FilterHsb"}));
  // Each entry holds the filter kind, which is the effect number less 21, and then the four
  // arguments as given: -5, 300 and 400 are stored without being limited, so they can be applied
  // again later.
  EXPECT_EQ(p.filters, (std::vector<std::vector<int32_t>>{{2, 16, 0, 0, 0}, {5, -5, 300, 10, 20}, {1, 400, 5, 6, 0}}));
  EXPECT_EQ(p.cellHandles.size(), 4u) << "the split grid over the work copy";
  ApplyPictureEffect(p, 27, 0, 0, 0, 0);
  EXPECT_EQ(p.imageHandle, plain);
  EXPECT_TRUE(p.filters.empty());
  EXPECT_EQ(p.filterImage, -1);

  Zere_Picture& text = *PictureNumbered(2);
  text.isString = 1;
  ApplyPictureEffect(text, 24, 0, 0, 0, 0);
  EXPECT_TRUE(text.filters.empty()) << "string pictures take no filters";
}

// A quit signal that comes as a range copy starts stops it before its next copy; the list stays in number
// order, without the places not filled.
TEST_F(PictureRangeTest, AQuitSignalStopsACopyBeforeItsNextCopy) {
  test::QuitSignalScope signal;
  gPictureExecutionPointSource = [] {  // asked once before the first copy
    test::QuitSignalScope::Raise();
    return PictureExecutionPoint{};
  };
  // 20 lies inside the range 10..9999 and 20000 outside it. Existing targets are taken out before
  // copying starts, so the stop leaves 20 missing while 20000 survives.
  SetPictures({5, 20, 20000});
  CopyPictures(10, 9999, 5, 0);
  EXPECT_EQ(PictureNumbers(), (std::vector<int32_t>{5, 20000})) << "20 was replaced, and no copy made";
}

}  // namespace
