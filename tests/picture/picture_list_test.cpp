/*
 * Checks the ordered picture list and the record it holds: initial values, copying and moving,
 * lookup by number, sampling, insertion and clearing. The list tests work on the global gPictures,
 * which the fixture empties before and after each test. Fill appends records and then calls
 * Reindex, which refreshes the count and the sample numbers; Find then asks FindPictureIndex for a
 * position. Editing the vector directly leaves count and samples as they were until Reindex runs,
 * and one test relies on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "picture/picture_list.h"

namespace {

class PictureListTest : public ::testing::Test {
 protected:
  PictureListTest() { gPictures = PictureList(); }
  ~PictureListTest() override { gPictures = PictureList(); }

  // Pass the numbers in ascending order: nothing is sorted here, and the lookup goes by number
  // order. Records are added to those already there, so a second Fill needs an emptied list first.
  static void Fill(const std::vector<int32_t>& numbers) {
    for (int32_t n : numbers) {
      gPictures.pictures.emplace_back();
      gPictures.pictures.back().number = n;
    }
    gPictures.Reindex();
  }
  static int32_t Find(int32_t number) {
    // -7 can never be a position, so a lookup that left its output unset would fail the check.
    int32_t index = -7;
    FindPictureIndex(number, index);
    return index;
  }
};

TEST_F(PictureListTest, NewRecordHoldsItsInitialValues) {
  const Zere_Picture p;
  EXPECT_EQ(p.number, -1);
  EXPECT_EQ(p.notShown, 1);
  EXPECT_EQ(p.opacity, 0);
  EXPECT_EQ(p.zoomX, 100.0);
  EXPECT_EQ(p.zoomY, 100.0);
  EXPECT_EQ(p.splitX, 1);
  EXPECT_EQ(p.splitY, 1);
  EXPECT_EQ(p.pattern, 1);
  EXPECT_EQ(p.colorChangeTarget, 100 * 65536 + 100 * 256 + 100);
  EXPECT_EQ(p.colorChangeStart, p.colorChangeTarget);
  EXPECT_EQ(p.scalePercent, 100);
  EXPECT_EQ(p.zoomFactorStartY, 100);
  EXPECT_EQ(p.drawnLeft, -100.0);
  EXPECT_EQ(p.drawnBottom, -100.0);
  EXPECT_EQ(p.showLine, -1);
  EXPECT_EQ(p.moveMap, -1);
  EXPECT_EQ(p.shapeKind, -1);
  EXPECT_EQ(p.shapeFill, 1);
  EXPECT_EQ(p.movieSeek, -1);
  EXPECT_EQ(p.moviePlaying, -1);
  EXPECT_EQ(p.filterImage, -1);
  EXPECT_EQ(p.unfilteredImage, -1);
  EXPECT_EQ(p.drawnOpacity, -1);
  EXPECT_EQ(p.imageHandle, 0);
  EXPECT_TRUE(p.cellHandles.empty() && p.queuedInts.empty() && p.filters.empty());
}

TEST_F(PictureListTest, CopySharesHandleNumbersAndMoveEmptiesTheSource) {
  Zere_Picture p;
  p.imageHandle = 12;
  p.cellHandles = {13, 14};
  p.fileName = "a.png";
  p.queuedInts = {{5, 3}};
  const Zere_Picture copy = p;
  EXPECT_EQ(copy.imageHandle, 12);
  EXPECT_EQ(copy.cellHandles, p.cellHandles);
  Zere_Picture moved = std::move(p);
  EXPECT_EQ(moved.fileName, "a.png");
  EXPECT_EQ(moved.cellHandles, (std::vector<int32_t>{13, 14}));
  // For a moved-from string the standard promises only a valid, unspecified state, so emptiness is
  // pinned here as a rule of the record.
  EXPECT_TRUE(p.fileName.empty() && p.cellHandles.empty() && p.queuedInts.empty());  // NOLINT(bugprone-use-after-move)
}

// The text object lives outside the record: a copy gets a text object of its own, a move takes it along, and
// a picture that never had one reads the defaults.
TEST_F(PictureListTest, TheTextObjectCopiesAndMovesWithItsPicture) {
  const Zere_Picture plain;
  EXPECT_EQ(plain.textObject->speed, TextObject().speed) << "a picture without text reads the defaults";
  Zere_Picture p;
  p.textObject->sourceText = "Zere";
  p.textObject->speed = 30.0;
  Zere_Picture copy = p;
  copy.textObject->sourceText = "copy";
  EXPECT_EQ(p.textObject->sourceText, "Zere") << "the copy changed the original's text object";
  EXPECT_EQ(copy.textObject->speed, 30.0);
  copy = plain;
  EXPECT_EQ(copy.textObject->sourceText, "") << "assigning a plain picture kept the old text";
  // The target has just lost its text, so this assignment has to give it a text object again.
  copy = p;
  EXPECT_EQ(copy.textObject->sourceText, "Zere");
  const Zere_Picture moved = std::move(p);
  EXPECT_EQ(moved.textObject->sourceText, "Zere");
}

TEST_F(PictureListTest, FindPictureIndexTable) {
  // The expected index is that of the first picture whose number is not below the search, or the
  // list size if there is none. In {-100000, -5, 0, 99999, 100000} a search for -4 gives 2, the
  // position of 0.
  struct Case {
    std::vector<int32_t> numbers;
    int32_t search;
    int32_t index;
  };
  std::vector<int32_t> sixtyFour;
  for (int32_t n = 1; n <= 64; ++n) sixtyFour.push_back(n);
  const Case cases[] = {
      {{}, 5, 0},                        // empty list
      {{7}, 7, 0},       {{7}, -100, 0}, {{7}, 8, 1},  // one picture
      {{2, 10, 30}, 11, 2},              // between two: the higher one
      {{2, 10, 30}, 31, 3},              // above every picture: the size
      {sixtyFour, 40, 39}, {sixtyFour, 1, 0}, {sixtyFour, 64, 63}, {sixtyFour, 65, 64},
      {{-100000, -5, 0, 99999, 100000}, -4, 2},
  };
  for (const Case& c : cases) {
    gPictures = PictureList();
    Fill(c.numbers);
    EXPECT_EQ(Find(c.search), c.index) << "search " << c.search << " in " << c.numbers.size() << " pictures";
  }
}

TEST_F(PictureListTest, ReindexTakesTheSampleNumbers) {
  std::vector<int32_t> numbers;
  for (int32_t n = 1; n <= 64; ++n) numbers.push_back(n);
  Fill(numbers);
  EXPECT_EQ(gPictures.count, 64);
  // With 64 records the samples lie two positions apart: sample i is the number at index 2 * (i +
  // 1), so sample 0 is 3 and sample 30 is 63.
  for (int i = 0; i < 31; ++i) EXPECT_EQ(gPictures.sampleNumbers[i], 2 * i + 3) << "sample " << i;
  EXPECT_EQ(gPictures.sampleNumbers[31], 0) << "the last entry is never filled";

  gPictures = PictureList();
  Fill({42});
  for (int i = 0; i < 31; ++i) EXPECT_EQ(gPictures.sampleNumbers[i], 42) << "sample " << i;

  // Reindex on an empty list sets only the count. Sample 0 still says 42 afterwards, yet the
  // search for 42 must give 0.
  gPictures.pictures.clear();
  gPictures.Reindex();
  EXPECT_EQ(gPictures.count, 0);
  EXPECT_EQ(gPictures.sampleNumbers[0], 42) << "an empty list keeps its old samples";
  EXPECT_EQ(Find(42), 0);
}

TEST_F(PictureListTest, SamplesOlderThanTheListNeverPointPastItsEnd) {
  Fill({1, 2, 3, 4, 5, 6, 7, 8});
  // Shrinks the list without Reindex, so the samples still describe eight pictures. The result
  // must be bounded by the real size, 2.
  gPictures.pictures.resize(2);
  EXPECT_EQ(Find(9), 2);
}

TEST_F(PictureListTest, ClearEmptiesTheListAndKeepsTheScratchSlot) {
  Fill({3, 4, 5});
  gPictures.lastFoundIndex = 9;
  gPictures.Clear(false);
  EXPECT_TRUE(gPictures.pictures.empty());
  EXPECT_EQ(gPictures.count, 0);
  for (int32_t s : gPictures.sampleNumbers) EXPECT_EQ(s, 0);
  EXPECT_EQ(gPictures.lastFoundIndex, 9);
}

TEST_F(PictureListTest, InsertionKeepsNumberOrderAndReusesExistingPictures) {
  Fill({2, 5, 9});
  gPictures.pictures[1].fileName = "kept.png";
  // Of 4 to 7 only 5 exists; 4, 6 and 7 are created around it. The returned 1 is the position of
  // the first number of the range, 4.
  const int32_t start = InsertPictureRange(4, 7);
  gPictures.Reindex();
  EXPECT_EQ(start, 1);
  std::vector<int32_t> numbers;
  for (const Zere_Picture& p : gPictures.pictures) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 4, 5, 6, 7, 9}));
  EXPECT_EQ(gPictures.pictures[2].fileName, "kept.png");
  EXPECT_EQ(gPictures.pictures[1].notShown, 1);

  InsertPictureRange(10, 10);
  EXPECT_EQ(gPictures.pictures.back().number, 10);
}

}  // namespace
