// Showing pictures: first shows and re-shows, relative shows, the reports, shape and cut names, ranges, the
// queued show, and the four-corner and string shows by data version.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/save_record_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/save_buffer.h"
#include "messages/translate.h"
#include "picture/picture_context.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_reload.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "picture/picture_test_support.h"
#include "picture/picture_text.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/window.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/quit_signal_scope.h"
#include "support/runtime_error_capture.h"
#include "text/text_object.h"

namespace {

// Shows pictures on a recording graphics backend and checks the fields of the picture records, not
// drawn frames. The fixture writes small one-colour PNG files into a temporary folder and resets
// the global picture list and image cache, which all tests share; a helper shows one picture and
// returns its record. Many tests set up a half-finished change by hand in that record and show the
// picture again to see where the new change starts. Delayed shows and the release of unused files
// take effect only in UpdatePictures, so those tests call it before they check. Error reports are
// captured and compared as text.
std::vector<uint8_t> Png(int w, int h) {
  return test::EncodePng(std::vector<uint8_t>(size_t(w) * h * 4, 200), w, h, test::PngLayout::kRgba);
}

// The opacity of 200 differs from both 0 and 255, so a check can tell the shown target from a
// start or full value.
PictureShowArgs Args(int32_t x, int32_t y, int32_t frames) {
  PictureShowArgs a;
  a.x = x, a.y = y, a.frames = frames, a.opacity = 200;
  return a;
}

class PictureShowTest : public test::FreshGameTest {
 protected:
  // The recording backend is chosen before any test loads an image, so that the handles come from
  // it.
  PictureShowTest() {
    platform::UseRecordingGraphics(640, 480);
    gScreenScale = 1, gScreenWidth = 640, gScreenHeight = 480;
    gDataVersion = 325;
    gLanguage = 0;  // the reports' own texts
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
    // The sizes matter to the expected values: 64 x 32 gives unequal halves for anchors, and 32 x
    // 32 leaves room for cuts.
    folder_.WriteFile("a.png", Png(64, 32));
    folder_.WriteFile("b.png", Png(16, 16));
    folder_.WriteFile("cells.png", Png(32, 32));
  }
  // The two sources are global hooks that tests point at their own lambdas, so they are cleared
  // for the next test. Pictures and cache go before the backend is switched, as their handles
  // belong to the recording one.
  ~PictureShowTest() override {
    gPictureDisplayOriginSource = nullptr;
    gPictureExecutionPointSource = nullptr;
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }
  // Shows one number as a range of one and returns its record in the global list. Tests that keep
  // the reference go on to show only numbers that are already in the list.
  static Zere_Picture& Shown(int32_t number, const std::string& name, const PictureShowArgs& a, bool window = false) {
    ShowPictures(number, number, name, a, window);
    return *test::PictureNumbered(number);
  }
  test::TempGameFolder folder_;
  test::RuntimeErrorCapture errors_;
};

TEST_F(PictureShowTest, AFirstShowFadesInAtItsTargetPlace) {
  const Zere_Picture& p = Shown(5, "a.png", Args(30, 40, 30));
  // Only the opacity changes over the 30 frames: start and target place are equal, so a new
  // picture does not slide in.
  EXPECT_EQ(std::vector<double>({p.x, p.startX, p.y, p.startY}), (std::vector<double>{30, 30, 40, 40}));
  EXPECT_EQ(p.opacity, 200);
  EXPECT_EQ(p.startOpacity, 0);
  EXPECT_EQ(p.framesLeft, 30);
  EXPECT_EQ(p.totalFrames, 30);
  EXPECT_EQ(p.cellWidth, 64);
  EXPECT_EQ(p.fileName, "a.png");
  EXPECT_FALSE(p.notShown);
  EXPECT_TRUE(errors_.Reports().empty());
}

TEST_F(PictureShowTest, AReShowStartsFromWhereTheChangeStandsOneFrameOn) {
  Zere_Picture& p = Shown(5, "a.png", Args(200, 40, 0));
  // Sets up a change with 20 of its 40 frames left. The show below takes its start values one
  // frame on, with 19 left.
  p.startX = 100, p.framesLeft = 20, p.totalFrames = 40, p.opacity = 255, p.startOpacity = 0;
  p.angle = 400, p.startAngle = 0, p.tintR = 100, p.startTintR = 0;
  Shown(5, "a.png", Args(300, 40, 10));
  // 100 x 19 / 40 is 47.5, so the place is 152.5 and is cut to 152.
  EXPECT_EQ(p.startX, 152) << "200 - 100 x 19 / 40, truncated";
  EXPECT_EQ(p.startAngle, 210) << "400 - 400 x 19 / 40";
  // In integers 1900 / 40 is already cut to 47, which gives 53; cutting the final 52.5 would give
  // 52.
  EXPECT_EQ(p.startTintR, 53) << "100 - 1900 / 40 in integers";
  EXPECT_EQ(p.tintR, 0) << "the colour word of 100 % each";
  EXPECT_EQ(p.startOpacity, 0) << "a show keeps the start opacity of the running change";
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.framesLeft, 10);
  // Marks the change as ended, so the next show has nothing to interpolate.
  p.framesLeft = -1;
  Shown(5, "a.png", Args(50, 40, 10));
  EXPECT_EQ(p.startX, 300) << "after the change ended it starts from the target";
  // The start is now the opacity of 200 that the previous show aimed at.
  EXPECT_EQ(p.startOpacity, 200);
}

TEST_F(PictureShowTest, ARelativeShowMovesFromWhereThePictureStands) {
  Zere_Picture& p = Shown(5, "a.png", Args(100, 40, 0));
  PictureShowArgs a = Args(10, 0, 0);
  // With this set, x and y are distances: 100 + 10 = 110, and the y of 0 leaves 40 as it is.
  a.relative = 1;
  Shown(5, "a.png", a);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 40);
}

TEST_F(PictureShowTest, AChangeOfAnchorKeepsThePointThePictureStandsOn) {
  Zere_Picture& p = Shown(5, "a.png", Args(100, 100, 0));
  PictureShowArgs a = Args(100, 100, 20);
  // Anchor 1 is the centre. The image covers 100..163 by 100..131 before the show; its centre
  // (132, 116) becomes the start, so the picture does not jump when the anchor changes.
  a.anchor = 1;
  Shown(5, "a.png", a);
  // The 64 x 32 image: the new anchor lies 32, 16 further on, so the start moves by that much.
  EXPECT_EQ(p.startX, 132);
  EXPECT_EQ(p.startY, 116);
  // The start takes the new anchor too, since the start place was converted to it.
  EXPECT_EQ(p.startAnchor, 1);
}

TEST_F(PictureShowTest, ReportsOfTheShows) {
  // Each row gives the arguments, whether the picture ends up erased, and the first report line,
  // empty for none. A report alone does not mean a refused show: the unknown triangle and the too
  // large pattern are reported and still stand. The escaped question marks keep a trigraph from
  // forming.
  const struct {
    int32_t testPlay, splitX, splitY, pattern;
    std::string name;
    bool window, erased;
    std::string line1;
  } cases[] = {
      {1, 0, 3, 1, "b.png", false, false, "[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ 5 が分割数(ｻｲｽﾞ)0以下です！ > 横0 縦3"},
      {0, 0, 3, 1, "b.png", false, false, ""},
      {0, 100, 100, 1, "b.png", false, true, "【エラー】ﾋﾟｸﾁｬ 5 の分割数が10000個以上です！ > 横100 縦100"},
      {0, 1, 1, 1, "<TRI-X>", true, false, "[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです"},
      {0, 1, 1, 1, "<FOO>", true, true, "[ピクチャ表示]対応する図形モードがありません　＞　<FOO>"},
      {0, 1, 1, 1, "<GRADX-99-000>", true, true, "[ピクチャ表示]対応する図形モードがありません　＞　<GRADX-99-000>"},
      {0, 1, 1, 1, "<GRADX-9a9-000>", true, true, "[ピクチャ表示]対応する図形モードがありません　＞　<GRADX-9a9-000>"},
      {0, 2, 2, 5, "b.png", false, false, "ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID5 パターン5(Max4)"},
  };
  for (const auto& c : cases) {
    gTestPlay = c.testPlay;
    // A new list makes each row a first show, and the cleared reports leave only those of this
    // row.
    gPictures = PictureList();
    errors_.Clear();
    // The window rows pass a split of 1 x 1 as their size.
    PictureShowArgs a = Args(0, 0, 9);
    a.splitX = c.splitX, a.splitY = c.splitY, a.pattern = c.pattern;
    const Zere_Picture& p = Shown(5, c.name, a, c.window);
    EXPECT_EQ(bool(p.erased), c.erased) << c.name << " " << c.splitX;
    const auto lines = errors_.Reports();
    // An empty list of reports is read as an empty line, so rows without a report are checked as
    // well.
    EXPECT_EQ(lines.empty() ? std::string() : lines[0].line1, c.line1) << c.name << " " << c.splitX;
    // Holds with and without test play: the setting decides on the report, not on how the split is
    // corrected.
    if (c.splitX == 0) {
      EXPECT_EQ(p.cellHandles.size(), 3u) << "split 0 x 3 is shown 1 x 3";
    }
  }
  gTestPlay = 0;
  gPictures = PictureList();
  errors_.Clear();
  // 99 x 101 = 9999 is one cell below the refused 10000.
  PictureShowArgs big = Args(0, 0, 0);
  big.splitX = 99, big.splitY = 101;
  // The size divides evenly: 198 / 99 and 202 / 101 both give cells of 2 pixels.
  folder_.WriteFile("big.png", Png(198, 202));
  EXPECT_FALSE(Shown(7, "big.png", big).erased) << "9999 cells are shown";
}

TEST_F(PictureShowTest, CellsThatWouldBringTheImagesInUseTo32000AreNotShown) {
  // One-pixel images are enough to raise the count of handles. The loop stops at 22001, so 9999
  // cells more would reach exactly 32000.
  const uint8_t pixel[4] = {1, 2, 3, 4};
  while (platform::ImageHandleCount() < 32000 - 9999) platform::CreateImageFromPixels(pixel, 1, 1);
  PictureShowArgs a = Args(0, 0, 0);
  a.splitX = 99, a.splitY = 101;
  folder_.WriteFile("big.png", Png(198, 202));
  EXPECT_TRUE(Shown(7, "big.png", a).erased);
  // One report for the whole show, not one a cell.
  ASSERT_EQ(errors_.Reports().size(), 1u);
  EXPECT_EQ(errors_.Reports()[0].line1,
            "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、ピクチャの分割数を減らしてください");
}

TEST_F(PictureShowTest, AnUnknownTriangleDirectionKeepsThePreviousOne) {
  Zere_Picture& p = Shown(5, "<TRI-LEFT>", Args(0, 0, 0), true);
  // LEFT is stored as 2; the unknown word below must leave this value in place.
  EXPECT_EQ(p.shapeParam, 2);
  Shown(5, "<TRI-SIDEWAYS>", Args(0, 0, 0), true);
  // The name still selects the triangle, kind 3; only the direction is not understood.
  EXPECT_EQ(p.shapeKind, 3);
  EXPECT_EQ(p.shapeParam, 2);
}

// A parameter of -1 stands with shapes that have none. The directions are DOWN 1, LEFT 2, RIGHT 3
// and UP 4, and a gradient joins its two groups of digits into one number: 911 and 119 become
// 911119. FRAME clears the fill of the square and the triangle but not of the line.
TEST_F(PictureShowTest, ShapeNames) {
  const struct {
    std::string name;
    int32_t kind, param, fill;
  } cases[] = {{"<SQUARE>", 0, -1, 1},       {"<SQUARE>FRAME", 0, -1, 0},      {"<LINE>FRAME", 1, -1, 1},
               {"<CIRCLE>", 2, -1, 1},       {"<TRI-DOWN>", 3, 1, 1},          {"<TRI-UP>FRAME", 3, 4, 0},
               {"<TRI-RIGHT>", 3, 3, 1},     {"<GRADX-999-000>", 4, 999000, 1}, {"<GRADY-911-119>", 5, 911119, 1}};
  for (const auto& c : cases) {
    // A new list keeps the parameter of one row from carrying over into the next.
    gPictures = PictureList();
    const Zere_Picture& p = Shown(5, c.name, Args(0, 0, 0), true);
    EXPECT_EQ(std::vector<int32_t>({p.shapeKind, p.shapeParam, p.shapeFill}),
              std::vector<int32_t>({c.kind, c.param, c.fill}))
        << c.name;
    EXPECT_FALSE(p.erased) << c.name;
  }
  EXPECT_TRUE(errors_.Reports().empty());
}

TEST_F(PictureShowTest, ACutNameShowsAPartOfEachCell) {
  const Zere_Picture& p = Shown(5, "<CUT/X10-50/Y0-20>cells.png", Args(0, 0, 0));
  // The cut runs from 10 to 50, but the cell ends at 32, so the width is 32 - 10 = 22. The height
  // of 20 fits and stays.
  EXPECT_EQ(std::vector<int32_t>({p.sourceRectOn, p.sourceX, p.sourceWidth, p.sourceY, p.sourceHeight}),
            std::vector<int32_t>({1, 10, 22, 0, 20}));
  EXPECT_EQ(p.cellWidth, 22);
  EXPECT_EQ(p.cellHeight, 20);
  EXPECT_EQ(p.fileName, "cells.png") << "the name becomes the text after the '>'";
  EXPECT_EQ(p.loadedFileName, "cells.png");
  // Asking for the picture's text gives the plain name too, without the cut.
  EXPECT_EQ(GetPictureText(5), "cells.png");
}

// The cut picture keeps the plain file's image on every path that goes by the file name: another picture
// letting the file go, a rebuilt screen, a live load and its own erase.
TEST_F(PictureShowTest, ACutPictureHoldsThePlainFilesImage) {
  // Picture 5 shows a part of the file while picture 6 shows the file and then leaves it for
  // another, which makes the file a candidate for release.
  Shown(5, "<CUT/X4-12/Y4-12>cells.png", Args(0, 0, 0));
  Shown(6, "cells.png", Args(0, 0, 0));
  Shown(6, "b.png", Args(0, 0, 0));
  // The update is where files that no picture uses leave the cache.
  UpdatePictures();
  // Looks the file up by name and a split of 1 x 1; a negative result means that it is not in the
  // cache. It is called again after each step because the entry may have moved.
  const auto entryOf = [](const std::string& name) { return gPictureImageCache.Find(name, 1, 1); };
  ASSERT_GE(entryOf("cells.png"), 0) << "picture 6 let cells.png go, but picture 5 still shows it";
  Zere_Picture& p = *test::PictureNumbered(5);
  EXPECT_EQ(p.imageHandle, gPictureImageCache.wholeImages[size_t(entryOf("cells.png"))]);

  // The handle is compared with the cache again after this, because a reload may give the image
  // another one.
  ReloadPictureImages(1);
  ASSERT_GE(entryOf("cells.png"), 0);
  EXPECT_EQ(p.imageHandle, gPictureImageCache.wholeImages[size_t(entryOf("cells.png"))])
      << "a rebuilt screen loads the cut picture again";
  EXPECT_EQ(std::vector<int32_t>({p.cellWidth, p.cellHeight, p.sourceX, p.sourceWidth}),
            std::vector<int32_t>({8, 8, 4, 8}))
      << "the cell keeps the size of the rectangle";

  SaveBuffer b;
  // The bytes are taken while the pictures stand. The emptied cache on the next line then forces
  // the load to find the files itself.
  test::BeginSaveRead(b, test::SavedBytes(gPictures), SAVE_VERSION);
  gPictureImageCache = PictureImageCache();
  PictureList loaded;
  ASSERT_TRUE(loaded.Load(b, true));
  ASSERT_EQ(loaded.pictures.size(), 2u);
  // The saved name is already the plain one; the cut lives on in the record's source rectangle.
  EXPECT_EQ(loaded.pictures[0].fileName, "cells.png");
  EXPECT_EQ(loaded.pictures[0].notShown, 0) << "a live load finds the plain file";
  EXPECT_EQ(loaded.pictures[0].cellWidth, 8);
  EXPECT_TRUE(errors_.Reports().empty());

  // With picture 5 erased and picture 6 on a.png, no picture of the list uses cells.png any more,
  // and the next update drops it.
  p.EraseNow();
  Shown(6, "a.png", Args(0, 0, 0));
  UpdatePictures();
  EXPECT_LT(entryOf("cells.png"), 0) << "erasing the cut picture releases the plain file";
}

TEST_F(PictureShowTest, DamagedCutNamesStayInsideTheNameAndTheCell) {
  // Covers reversed bounds, numbers too large for 32 bits, negative numbers and names cut short. A
  // start or end outside the 32-pixel cell has to be brought back into it: an end of 99999999999
  // becomes 32 and leaves a cut that is not empty.
  const struct {
    std::string name;
    bool empty;  // the source rectangle has no width or height
  } cases[] = {{"<CUT/X50-10/Y0-20>cells.png", true},
               {"<CUT/X99999999999999-1/Y0-1>cells.png", true},
               {"<CUT/X0-99999999999/Y0-99999999999>cells.png", false},
               {"<CUT/X-5-20/Y-1-20>cells.png", false},
               {"<CUT/Xcells.png>>>>>>>", true},
               {"<CUT/X1-2/Ycells.png", true}};
  for (const auto& c : cases) {
    gPictures = PictureList();
    Zere_Picture& p = Shown(5, c.name, Args(0, 0, 0));
    if (p.erased) continue;  // the name left no loadable file
    // The start must be a pixel of the cell, 0 to 31, even when the cut is empty.
    EXPECT_GE(p.sourceX, 0) << c.name;
    EXPECT_LT(p.sourceX, 32) << c.name;
    EXPECT_GE(p.sourceY, 0) << c.name;
    // The sum is taken in 64 bits, so a huge width fails the check instead of wrapping round to a
    // small number.
    EXPECT_LE(int64_t{p.sourceX} + p.sourceWidth, 32) << c.name;
    EXPECT_EQ(p.sourceWidth < 1 || p.sourceHeight < 1, c.empty) << c.name;
    // Drawing must cope with an empty rectangle as well; nothing is checked after it.
    p.Draw(1);
  }
}

TEST_F(PictureShowTest, ARangeInsertsTheMissingRecordsAroundExistingOnes) {
  // Picture 2 exists first, so the range has to put one record before it and one after it.
  Shown(2, "a.png", Args(7, 7, 0));
  ShowPictures(1, 3, "b.png", Args(0, 0, 0), false);
  EXPECT_EQ(test::PictureNumbers(), (std::vector<int32_t>{1, 2, 3}));
  // The stored count has to follow the insertions.
  EXPECT_EQ(gPictures.count, 3);
  EXPECT_EQ(gPictures.sampleNumbers[15], 2);
  for (const Zere_Picture& p : gPictures.pictures) EXPECT_EQ(p.fileName, "b.png");
  ShowPictures(5, 4, "b.png", Args(0, 0, 0), false);
  EXPECT_EQ(gPictures.pictures.size(), 3u) << "first above last shows nothing";
}

TEST_F(PictureShowTest, RangesOfMoreThanTenThousandAreReportedAndShown) {
  // 10000 pictures are the most that pass without a report.
  ShowPictures(1, 10000, "<SQUARE>", Args(0, 0, 0), true);
  EXPECT_TRUE(errors_.Reports().empty());
  gPictures = PictureList();
  ShowPictures(1, 10001, "<SQUARE>", Args(0, 0, 0), true);
  ASSERT_EQ(errors_.Reports().size(), 1u);
  EXPECT_EQ(errors_.Reports()[0].line2, "1 - 10001");
  // The report does not shorten the range: all 10001 pictures are there.
  EXPECT_EQ(gPictures.pictures.size(), 10001u);
}

TEST_F(PictureShowTest, TheWholeNumberRangeAddsAtMostTheLimit) {
  // The range spans 2^32 numbers, more than an int32_t can count, so its length must not be worked
  // out in 32 bits.
  ShowPictures(INT32_MIN, INT32_MAX, "<SQUARE>", Args(0, 0, 0), true);
  EXPECT_EQ(int64_t(gPictures.pictures.size()), kMaxNewPicturesPerShow);
  // All the records are new, so they run without a gap from the first number: the last one is
  // first + limit - 1.
  EXPECT_EQ(gPictures.pictures.back().number, INT32_MIN + kMaxNewPicturesPerShow - 1);
  EXPECT_EQ(errors_.Reports().size(), 1u);
}

// The cap on new records: each run of missing numbers is added up to what the cap still allows; the pictures
// that exist between the runs are shown; the first number missing once the cap is used up ends the walk.
TEST_F(PictureShowTest, TheLimitOfNewRecordsEndsTheWalkWhereItRunsOut) {
  struct Case {
    const char* what;
    std::vector<int32_t> before;  // shown first at x 1
    int32_t shownUpTo;            // the walk over 1..200000 shows 1..shownUpTo
    std::vector<int32_t> after;   // numbers outside 1..shownUpTo in the list afterwards
  } cases[] = {
      // 49,999 + 50,000 + 1 new: the cap is met exactly at 100,002; 100,003 exists and is shown.
      {"runs between existing pictures", {0, 50000, 100001, 100003, 200000}, 100003, {0, 200000}},
      // The run 1..149,999 is cut after 100,000 new; 150,000 is not reached.
      {"a run cut by the limit", {150000}, 100000, {150000}},
  };
  // The fourth value, 12, is what a shown picture keeps in showLine.
  gPictureExecutionPointSource = [] { return PictureExecutionPoint{3, 7, -1, 12}; };
  for (const Case& c : cases) {
    gPictures = PictureList();
    for (int32_t n : c.before) ShowPictures(n, n, "<SQUARE>", Args(1, 0, 0), true);
    // The shows that set the row up have already stored 12. Overwriting it with -5 lets the checks
    // tell which pictures the range show reached.
    for (Zere_Picture& p : gPictures.pictures) p.showLine = -5;
    ShowPictures(1, 200000, "<SQUARE>", Args(9, 0, 0), true);
    // In the first row that is 100003 + 2 = 100005 records: the five from before and 100,000 new
    // ones.
    ASSERT_EQ(gPictures.pictures.size(), size_t(c.shownUpTo) + c.after.size()) << c.what;
    std::vector<int32_t> outside;
    int32_t expected = 1;
    for (const Zere_Picture& p : gPictures.pictures) {
      if (p.number >= 1 && p.number <= c.shownUpTo) {
        // An assertion, so that a gap ends the test at the first wrong number and does not fail
        // for each of the many pictures behind it.
        ASSERT_EQ(p.number, expected++) << c.what << ": the shown numbers follow each other";
        ASSERT_EQ(p.x, 9.0) << c.what << ": picture " << p.number << " is shown";
        ASSERT_EQ(p.showLine, 12) << c.what << ": picture " << p.number << " has its show origin";
      } else {
        // Pictures outside the walk must still have the x of 1 and the mark of -5 given to them
        // above.
        outside.push_back(p.number);
        EXPECT_EQ(p.x, 1.0) << c.what << ": picture " << p.number << " is not shown again";
        EXPECT_EQ(p.showLine, -5) << c.what << ": picture " << p.number << " keeps its show origin";
      }
    }
    EXPECT_EQ(outside, c.after) << c.what;
    EXPECT_EQ(gPictures.count, int32_t(gPictures.pictures.size())) << c.what;
  }
}

TEST_F(PictureShowTest, ARangeWithFirstAboveLastShowsNothing) {
  // The second pair makes last - first overflow 32 bits, so the order has to be found by
  // comparing. The third one crosses zero.
  for (auto [first, last] : {std::pair{5, 4}, {INT32_MAX, INT32_MIN}, {3, -3}}) {
    gPictures = PictureList();
    // Picture 4 is the last number of the first pair and must still not be touched.
    Shown(4, "a.png", Args(7, 7, 0));
    ShowPictures(first, last, "b.png", Args(0, 0, 0), false);
    EXPECT_EQ(test::PictureNumbers(), std::vector<int32_t>{4}) << first << " - " << last;
    EXPECT_EQ(test::PictureNumbered(4)->fileName, "a.png") << first << " - " << last;
  }
}

TEST_F(PictureShowTest, ADelayedShowWaitsInTheQueueAndTheUpdateRunsIt) {
  Zere_Picture& before = Shown(5, "a.png", Args(10, 10, 0));
  // A copy, since a reference would change along with the record and the comparison below would
  // prove nothing.
  const Zere_Picture kept = before;
  PictureShowArgs a = Args(300, 20, 0);
  a.delay = 60, a.splitX = 2, a.splitY = 1, a.options = 0x102, a.anchor = 4;
  ShowPictures(5, 5, "b.png", a, false);
  Zere_Picture& p = *test::PictureNumbered(5);
  ASSERT_EQ(p.queuedInts.size(), 1u);
  // The delay comes first, then the arguments unresolved: the options are still the single word
  // 0x102, and the colour 0x646464 is 100 three times over, the neutral value.
  EXPECT_EQ(p.queuedInts[0],
            (std::vector<int32_t>{60, 0, 2, 1, 300, 20, 1, 200, 0x102, 0, 100, 100, 0, 4, 0x646464, 0}));
  EXPECT_EQ(p.queuedStrings[0], (std::vector<SharedText>{"b.png"}));
  // Until the delay has run out, the picture stands as the earlier show left it.
  EXPECT_EQ(p.x, kept.x);
  EXPECT_EQ(p.fileName, "a.png");
  // These 60 updates only count the delay down to 0; the 61st runs the show.
  for (int frame = 0; frame < 60; ++frame) UpdatePictures();
  EXPECT_EQ(test::PictureNumbered(5)->fileName, "a.png") << "still waiting after 60 frames";
  UpdatePictures();
  const Zere_Picture& shown = *test::PictureNumbered(5);
  EXPECT_EQ(shown.fileName, "b.png");
  EXPECT_EQ(shown.x, 300);
  // Option word 0x102 taken apart: the low part gives blend 2, and bit 0x100 links the picture to
  // the scroll.
  EXPECT_EQ(shown.blend, 2);
  EXPECT_EQ(shown.scrollLinked, 1);
  EXPECT_TRUE(shown.queuedInts.empty());
}

TEST_F(PictureShowTest, FourCornerShowsStandUprightFromDataVersion312) {
  // The last version that keeps zoom and angle, and the first one that ignores them.
  for (int32_t version : {311, 312}) {
    gDataVersion = version;
    gPictures = PictureList();
    PictureShowArgs a = Args(0, 0, 0);
    // Pairs of x and y for top left, top right, bottom left and bottom right, which the record
    // splits into an X and a Y array.
    a.corners = {0, 0, 40, 0, 0, 30, 40, 30};
    a.zoomX = a.zoomY = 150, a.angle = 450;
    // A lambda called on the spot: the show has to come before the record is fetched.
    Zere_Picture& p = *[&] {
      ShowPicturesByCorners(5, 5, "b.png", a);
      return test::PictureNumbered(5);
    }();
    EXPECT_EQ(p.fourCorner, 1);
    EXPECT_EQ(p.cornerX, (std::array<double, 4>{0, 40, 0, 40}));
    EXPECT_EQ(p.startCornerY, (std::array<double, 4>{0, 0, 30, 30})) << "a first show stands at its corners";
    EXPECT_EQ(p.startOpacity, 0);
    EXPECT_EQ(p.angle, version == 312 ? 0 : 450) << version;
    EXPECT_EQ(p.zoomX, version == 312 ? 100.0 : 150.0) << version;
  }
}

TEST_F(PictureShowTest, AFourCornerShowOfAStandingPictureStartsFromItsDrawnRectangle) {
  Zere_Picture& p = Shown(5, "a.png", Args(100, 100, 0));
  // The picture is drawn once before it turns into a corner picture; its rectangle, 100 to 164 by
  // 100 to 132, is where the corner move starts.
  p.Draw(0);
  PictureShowArgs a = Args(0, 0, 20);
  a.corners = {0, 0, 10, 0, 0, 10, 10, 10};
  ShowPicturesByCorners(5, 5, "a.png", a);
  EXPECT_EQ(p.startCornerX, (std::array<double, 4>{100, 164, 100, 164}));
  EXPECT_EQ(p.startCornerY, (std::array<double, 4>{100, 100, 132, 132}));
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{0, 10, 0, 10}));
  EXPECT_EQ(p.framesLeft, 20);
  // Each pair is now a distance: 5 to the right and 0 down for all four corners.
  a.relative = 1, a.corners = {5, 0, 5, 0, 5, 0, 5, 0};
  ShowPicturesByCorners(5, 5, "a.png", a);
  // Compared with the start corner that this same show has just set, as the picture is by then on
  // its way to the earlier corners.
  EXPECT_EQ(p.cornerX[0], double(p.startCornerX[0] + 5)) << "each corner moves from where it stands";
}

// A four-corner picture shown with another file leaves four-corner mode: it starts from the centre of the
// corners as they stand this frame and moves to the shown position.
TEST_F(PictureShowTest, AShowOfAnotherFileLeavesFourCornerMode) {
  PictureShowArgs c = Args(0, 0, 0);
  c.corners = {0, 0, 40, 0, 0, 20, 40, 20};
  ShowPicturesByCorners(5, 5, "a.png", c);
  Zere_Picture& p = *test::PictureNumbered(5);
  ASSERT_EQ(p.fourCorner, 1);
  p.startCornerX = {20, 60, 20, 60};  // a corner move with 10 of 20 frames left
  p.framesLeft = 10, p.totalFrames = 20;
  // The corners are read with the 10 frames that are left, not one frame on: 9 frames would put
  // the centre at 29 instead of 30. Y works out as (0 + 0 + 20 + 20) / 4 = 10.
  Shown(5, "b.png", Args(100, 50, 30));
  EXPECT_EQ(p.fourCorner, 0);
  // Start corners X: trunc(target + (start - target) x 10 / 20) = 10, 50, 10, 50; Y stand at 0, 0, 20, 20.
  EXPECT_EQ(std::vector<double>({p.startX, p.startY}), (std::vector<double>{30, 10}));
  EXPECT_EQ(std::vector<double>({p.x, p.y}), (std::vector<double>{100, 50}));
  EXPECT_EQ(p.framesLeft, 30);

  // Back into corner mode, so that the next show differs from the one above only in naming the
  // file the picture already has.
  ShowPicturesByCorners(5, 5, "a.png", c);
  ASSERT_EQ(p.fourCorner, 1);
  Shown(5, "a.png", Args(100, 50, 0));
  EXPECT_EQ(p.fourCorner, 1) << "a show of the same file stays in four-corner mode";
}

// The display origin a show adds or takes off is the map's origin in quarter pixels over 4, truncated toward
// zero: (-6, 10) gives (-1, 2).
TEST_F(PictureShowTest, TheDisplayOriginOfALinkedShowIsTruncatedTowardZero) {
  // Rounding down would turn -6 / 4 = -1.5 into -2; cutting gives -1, so the x of 100 becomes 99
  // and not 98.
  gPictureDisplayOriginSource = [](int32_t& x, int32_t& y) { x = -6, y = 10; };
  PictureShowArgs a = Args(100, 50, 0);
  a.options = 0x100;
  Zere_Picture& p = Shown(5, "a.png", a);
  EXPECT_EQ(std::vector<double>({p.x, p.y}), (std::vector<double>{99, 52}));
  EXPECT_EQ(p.scrollLinked, 1);
  // Linked and relative: 99 + 5 = 104. Adding the origin a second time would give 103.
  a = Args(5, 0, 0), a.options = 0x100, a.relative = 1;
  Shown(5, "a.png", a);
  EXPECT_EQ(std::vector<double>({p.x, p.y}), (std::vector<double>{104, 52})) << "already linked: nothing added";
  // Without bit 0x100 the link ends, and taking the origin off gives 104 + 1 = 105 and 52 - 2 =
  // 50.
  a = Args(0, 0, 0), a.relative = 1;
  Shown(5, "a.png", a);
  EXPECT_EQ(std::vector<double>({p.x, p.y}), (std::vector<double>{105, 50})) << "unlinked: the origin taken off";
  EXPECT_EQ(p.scrollLinked, 0);
  gPictureDisplayOriginSource = nullptr;
}

TEST_F(PictureShowTest, AStringShowReleasesTheImageAndFadesInEveryTime) {
  Zere_Picture& p = Shown(5, "a.png", Args(100, 100, 0));
  PictureShowArgs a = Args(50, 60, 20);
  a.anchor = 1;
  // Even an empty text makes a string picture with a text object of its own.
  ShowStringPictures(5, 5, "", a);
  EXPECT_EQ(p.isString, 1);
  EXPECT_TRUE(p.fileName.empty());
  EXPECT_EQ(p.imageHandle, 0);
  // The show only marks the file for release and does not remove it itself.
  EXPECT_EQ(gPictureImageCache.releaseCandidates.count("a.png"), 1u);
  EXPECT_EQ(p.startOpacity, 0);
  // The start is the new place and not the 100 where the image stood, so the text does not slide
  // over.
  EXPECT_EQ(p.startX, 50);
  EXPECT_EQ(p.framesLeft, 20);
  EXPECT_EQ(p.textObject->sourceText, "");
  EXPECT_EQ(p.cellWidth, p.startCellWidth);
  // Puts the record into the state of a finished fade. An image shown again would start from its
  // standing opacity; a string goes back to 0.
  p.framesLeft = -1, p.startOpacity = 200;
  ShowStringPictures(5, 5, "", a);
  EXPECT_EQ(p.startOpacity, 0) << "another text fades in again";
}

// The colour of the top-left pixel of a picture's first cell.
std::vector<int> FirstCellColour(const Zere_Picture& p) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The empty result makes a comparison with a colour fail where there is no cell or no readable
  // image.
  if (p.cellHandles.empty() || !platform::ReadImagePixels(p.cellHandles[0], &rgba, &w, &h)) return {};
  return {rgba[0], rgba[1], rgba[2]};
}

// "<SCREENSHOT>" shows the full screen as the show found it. A second show in the same frame finds the
// snapshot taken; a show in a later frame takes a new one, and every picture that shows the name gets it,
// each with its own split.
TEST_F(PictureShowTest, ScreenshotShowsTakeTheScreenAndANewSnapshotReachesEveryPictureOfIt) {
  // Red, and later blue, tells from a pixel which moment a snapshot shows.
  platform::ClearBackBuffer(255, 0, 0);
  Shown(1, "<SCREENSHOT>", Args(0, 0, 0));
  const int32_t first = gSystem.fullSnapshotImage;
  ASSERT_NE(first, -1);
  EXPECT_EQ(gSystem.fullSnapshotRequested, 0) << "the snapshot answered the request";
  {
    // The block ends the use of this reference before the next show adds a record to the list.
    const Zere_Picture& p = *test::PictureNumbered(1);
    EXPECT_EQ(p.snapshotSource, 2);
    EXPECT_EQ(p.fileName, "<SCREENSHOT>");
    EXPECT_EQ(p.imageHandle, first);
    EXPECT_EQ(std::vector<int32_t>({p.cellWidth, p.cellHeight}), std::vector<int32_t>({640, 480}));
    EXPECT_EQ(FirstCellColour(p), (std::vector<int>{255, 0, 0}));
  }
  // The screen is blue now, but picture 2 must still show red, because the snapshot of this frame
  // already exists.
  platform::ClearBackBuffer(0, 0, 255);
  PictureShowArgs quarters = Args(0, 0, 0);
  quarters.splitX = quarters.splitY = 2;
  Shown(2, "<SCREENSHOT>", quarters);
  EXPECT_EQ(gSystem.fullSnapshotImage, first) << "one snapshot a frame";
  EXPECT_EQ(FirstCellColour(*test::PictureNumbered(2)), (std::vector<int>{255, 0, 0}));

  // Clears by hand the flag that stops a second snapshot within one frame.
  gSystem.fullSnapshotTaken = 0;  // the next frame
  Shown(3, "<SCREENSHOT>", Args(0, 0, 0));
  const int32_t second = gSystem.fullSnapshotImage;
  EXPECT_NE(second, first);
  // The old image is gone, so pictures 1 and 2 would hold a dead handle if the new snapshot did
  // not reach them.
  EXPECT_FALSE(platform::IsImage(first));
  // Picture 2 keeps its 2 x 2 split: four cells, each 640 / 2 = 320 wide.
  const struct {
    int32_t number, cells, cellWidth;
  } cases[] = {{1, 1, 640}, {2, 4, 320}, {3, 1, 640}};
  for (const auto& c : cases) {
    const Zere_Picture& p = *test::PictureNumbered(c.number);
    EXPECT_EQ(p.imageHandle, second) << c.number;
    EXPECT_EQ(p.cellHandles.size(), size_t(c.cells)) << c.number;
    EXPECT_EQ(p.cellWidth, c.cellWidth) << c.number;
    EXPECT_EQ(FirstCellColour(p), (std::vector<int>{0, 0, 255})) << c.number;
  }
  // Three pictures but two entries: the cache keeps one for each split of a name, and pictures 1
  // and 3 share theirs.
  EXPECT_EQ(gPictureImageCache.names, (std::vector<std::string>{"<SCREENSHOT>", "<SCREENSHOT>"}));
  EXPECT_TRUE(errors_.Reports().empty());
}

// Every show takes the nearest-sampling setting of the moment, the re-show of a picture too.
TEST_F(PictureShowTest, EveryShowTakesTheNearestSamplingSetting) {
  // The rows turn the setting on and off again on one picture, so a value kept from the first show
  // would fail at the second row.
  const struct {
    int32_t setting;
    bool window;
  } cases[] = {{1, false}, {0, false}, {1, true}, {0, true}};
  for (const auto& c : cases) {
    gSystem.newPictureValue = c.setting;
    EXPECT_EQ(Shown(5, c.window ? "<SQUARE>" : "a.png", Args(0, 0, 0), c.window).nearestSampling, c.setting)
        << c.setting << (c.window ? " window" : " image");
  }
  gSystem.newPictureValue = 1;
  ShowStringPictures(6, 6, "", Args(0, 0, 0));
  // The picture and its text object each hold the setting, so both are checked.
  EXPECT_EQ(test::PictureNumbered(6)->nearestSampling, 1) << "a string picture";
  EXPECT_EQ(test::PictureNumbered(6)->textObject->nearestSampling, 1) << "and its text";
}

TEST_F(PictureShowTest, HostileArgumentsShowAndDrawClean) {
  for (int32_t v : {INT32_MIN, -1000000, -1, 0, 1, INT32_MAX}) {
    PictureShowArgs a;
    a.splitX = a.splitY = a.x = a.y = a.pattern = a.opacity = a.frames = a.zoomX = a.zoomY = a.angle = v;
    a.anchor = a.color = v;
    // Keeps the ten low option bits: -1 sets all of them, and INT32_MIN sets none.
    a.options = v & 0x3FF;
    a.corners.fill(v);
    for (const char* name : {"<SQUARE>", "<LINE>", "<CIRCLE>FRAME", "<TRI-UP>", "<GRADX-999-000>", "a.png"}) {
      // Each name is shown both as a window and as an image, so shape names also take the path for
      // files.
      ShowPictures(1, 1, name, a, true);
      ShowPictures(2, 2, name, a, false);
    }
    ShowPicturesByCorners(3, 3, "a.png", a);
    ShowStringPictures(4, 4, "", a);
    for (Zere_Picture& p : gPictures.pictures) {
      // Drawn before and after an update, to cover the first state and the one a frame later.
      p.Draw(1);
      p.Update();
      p.Draw(1);
    }
  }
  // Nothing is compared: the test passes when the shows, updates and draws above run to their end.
  SUCCEED();
}

// A range show of one text lays it out once: the other pictures take that layout, and each ends as a picture
// shown alone with the text does, also one that held a longer text before.
TEST_F(PictureShowTest, AStringRangeLaysItsTextOutOnce) {
  // Static, so that the lambda below can count in it without a capture.
  static int layouts = 0;
  gTextMeasureWatch = [] { ++layouts; };
  ShowStringPictures(2, 2, "an earlier text\nof three\nlines", Args(0, 0, 0));
  // Picture 9 is shown alone and measures the text itself; pictures 1 to 3 are held against it.
  ShowStringPictures(9, 9, "Ab\nCde", Args(7, 8, 0));
  // Set back here because the two shows above have laid out their own texts.
  layouts = 0;
  ShowStringPictures(1, 3, "Ab\nCde", Args(7, 8, 0));
  // Removed before the checks, so that an assertion that ends the test early does not leave the
  // hook behind.
  gTextMeasureWatch = nullptr;
  EXPECT_EQ(layouts, 1);
  const Zere_Picture& alone = *test::PictureNumbered(9);
  const TextObject& text = *alone.textObject;
  // Guards the comparisons below, which would also hold if no text had been measured at all.
  ASSERT_GT(alone.cellWidth, 0);
  ASSERT_EQ(text.Lines().lineWidths.size(), 2u);
  for (int32_t n : {1, 2, 3}) {
    const Zere_Picture& p = *test::PictureNumbered(n);
    const TextObject& t = *p.textObject;
    // The start size equals the target size, so a string picture does not grow into place.
    EXPECT_EQ(std::vector<int>({p.cellWidth, p.cellHeight, p.startCellWidth, p.startCellHeight}),
              std::vector<int>({alone.cellWidth, alone.cellHeight, alone.cellWidth, alone.cellHeight}))
        << n;
    EXPECT_EQ(t.text, "Ab\nCde") << n;
    EXPECT_EQ(t.appliedText, "Ab\nCde") << n;
    EXPECT_EQ(t.Lines().lineWidths, text.Lines().lineWidths) << n;
    EXPECT_EQ(t.Lines().lineTops, text.Lines().lineTops) << n;
    EXPECT_EQ(t.Lines().lineHeights, text.Lines().lineHeights) << n;
    EXPECT_EQ(t.Lines().lineRawWidths, text.Lines().lineRawWidths) << n << ": nothing left of the earlier text";
    EXPECT_EQ(t.colorTable, text.colorTable) << n;
    EXPECT_EQ(std::vector<double>({t.originX, t.originY, t.speed, t.displayCounter}),
              std::vector<double>({7, 8, text.speed, 0}))
        << n;
  }
}

// A quit signal that comes while a range show runs stops it before the next picture, so that the run ends at
// once however long the range is.
TEST_F(PictureShowTest, AQuitSignalStopsARangeShowBeforeItsNextPicture) {
  // The hook doubles as the moment of the signal, which makes the test independent of timing.
  gPictureExecutionPointSource = [] {  // asked while the first picture is shown: the signal comes then
    test::QuitSignalScope::Raise();
    return PictureExecutionPoint{3, 7, -1, 12};
  };
  // One row for each of the three show functions, as each has to stop on the signal.
  const struct {
    const char* what;
    std::function<void()> show;
  } cases[] = {
      {"string pictures", [] { ShowStringPictures(0, 9999, "Ab", Args(0, 0, 0)); }},
      {"shapes", [] { ShowPictures(0, 9999, "<SQUARE>", Args(0, 0, 0), true); }},
      {"images by corners", [] { ShowPicturesByCorners(0, 9999, "b.png", Args(0, 0, 0)); }},
  };
  for (const auto& c : cases) {
    // Made anew for each row, so that the signal of one row does not stop the next one before its
    // first picture.
    test::QuitSignalScope signal;
    gPictures = PictureList();
    c.show();
    int32_t shown = 0;
    // Counts pictures by the 12 that a show stores, not by the number of records, so records
    // without a finished show do not count.
    for (const Zere_Picture& p : gPictures.pictures) shown += p.showLine == 12 ? 1 : 0;
    EXPECT_EQ(shown, 1) << c.what;
    // The one picture shown is the first of the range: the signal lets the show in progress
    // finish.
    EXPECT_EQ(test::PictureNumbered(0)->showLine, 12) << c.what;
  }
}

}  // namespace
