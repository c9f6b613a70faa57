// The picture save record and the pictures section: the current layout byte by byte, the groups each older
// version holds, texts of older files, pictures that do not come back, damaged counts and records cut short.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/sample_records.h"
#include "authoring/save_record_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/save_buffer.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_queue.h"
#include "picture/picture_show.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

using test::kCurrentSaveVersion;
using test::PictureRecordValues;

class PictureSaveTest : public test::FreshGameTest {};

// A record with the writer's default values, which make an ordinary file picture; tests change
// just the fields they are about.
PictureRecordValues Numbered(int32_t number) {
  PictureRecordValues p;
  p.number = number;
  return p;
}

// The bytes come from the test's own record writer, not from the code under test, so a mistake
// made alike in loading and saving still shows. The three pictures cover a file picture, a string
// picture and a window, which use the text and split fields differently.
TEST_F(PictureSaveTest, CurrentSectionReadsAndWritesBackByteForByte) {
  PictureRecordValues text = Numbered(2);
  text.isString = 1;
  // The text holds control bytes, so its length is given explicitly; they must come through the
  // load and the save unchanged.
  text.text = std::string("a\x01\x05\x10xyz", 7) + "b";
  PictureRecordValues window = Numbered(9);
  window.windowKind = 1;
  window.placement[2] = 96, window.placement[3] = 48;  // a window keeps its pixel size in the split
  window.maskAndSource[2] = 0;
  const std::vector<uint8_t> file =
      test::RecordBytes(&test::WritePictureSection, {Numbered(-4), text, window}, kCurrentSaveVersion);
  SaveBuffer b;
  test::BeginSaveRead(b, file, kCurrentSaveVersion);
  PictureList list;
  // The second argument says whether to load images; false reads the fields alone, so no graphics
  // are needed here.
  ASSERT_TRUE(list.Load(b, false));
  // Ending exactly at the end shows that no field was skipped or read twice, which the values
  // alone might not reveal.
  EXPECT_EQ(b.position, b.size);
  ASSERT_EQ(list.pictures.size(), 3u);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.pictures[0].fileName, "pic.png");
  EXPECT_EQ(list.pictures[0].x, 40.0);
  EXPECT_EQ(list.pictures[0].zoomY, 50.0);
  EXPECT_EQ(list.pictures[0].filters, PictureRecordValues().filters);
  EXPECT_EQ(list.pictures[1].text, text.text);
  EXPECT_EQ(list.pictures[2].splitX, 96);
  EXPECT_EQ(list.pictures[0].startAnchor, 1);
  EXPECT_EQ(list.pictures[0].movieRestore, 1) << "the movie state is applied in the next update";
  // Writing the loaded list has to give the input back, so each stored field must be kept, even
  // one that no expectation above looks at.
  EXPECT_EQ(test::SavedBytes(list), file);
}

TEST_F(PictureSaveTest, OlderVersionsReadTheGroupsTheyHold) {
  // The versions come in pairs around each change of the layout, such as 113 and 114 for the
  // corners. When a new group is added, both the last version without it and the first with it
  // belong here.
  const int versions[] = {104, 105, 106, 107, 113, 114, 115, 116, 117, 118, 128, 129, 134, 135, 136, 137};
  const PictureRecordValues v;
  // Groups that a version lacks must leave a new picture's defaults, so the expectations compare
  // with one where the default is not plainly 0 or -1.
  const Zere_Picture fresh;
  for (const int version : versions) {
    SCOPED_TRACE(version);
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WritePictureSection, {v}, version), version);
    PictureList list;
    ASSERT_TRUE(list.Load(b, false));
    EXPECT_EQ(b.position, b.size) << "the record ends where the version says";
    ASSERT_EQ(list.pictures.size(), 1u);
    const Zere_Picture& p = list.pictures[0];
    // These two fields are in the record from the oldest version tested, so they are expected
    // without a condition.
    EXPECT_EQ(p.angle, 900);
    EXPECT_EQ(p.startTintB, 3);
    EXPECT_EQ(p.colorChangeTarget, version >= 105 ? 100 : fresh.colorChangeTarget);
    EXPECT_EQ(p.startScalePercent, version >= 105 ? 117 : fresh.startScalePercent);
    EXPECT_EQ(p.scrollLinked, version >= 107 ? 1 : 0);
    EXPECT_EQ(p.cornerY[3], version >= 114 ? 8.0 : 0.0);
    EXPECT_EQ(p.autoFlashPeriod, version >= 115 ? 20 : 0);
    EXPECT_EQ(p.pulsePause, version >= 116 ? 5 : 0);
    EXPECT_EQ(p.moveLine, version >= 117 ? 211 : -1);
    EXPECT_EQ(p.shapeParam, version >= 118 ? 7 : -1);
    EXPECT_EQ(p.opacityOffsetFramesLeft, version >= 129 ? 320 : 0);
    EXPECT_EQ(p.movieVolume, version >= 135 ? 80 : 0);
    EXPECT_EQ(p.movieRestore, version >= 135 ? 1 : 0);
    EXPECT_EQ(p.filters.size(), version >= 137 ? 2u : 0u);
    EXPECT_EQ(p.sourceHeight, version >= 137 ? 8 : 0);
    // Never in the record: the start values of the move, the queue, the map numbers of the origins.
    EXPECT_EQ(p.startX, 0.0);
    // The start zoom keeps its default of 100, since the record has no value to replace it with.
    EXPECT_EQ(p.startZoomX, 100.0);
    EXPECT_EQ(p.showMap, -1);
  }
}

// A picture saved in the middle of a move resumes it: half-way from the start (0) to its target.
TEST_F(PictureSaveTest, PictureInTheMiddleOfAMoveKeepsItsCounters) {
  PictureRecordValues moving = Numbered(1);
  // Places 7 and 8 are the frames left and the total frames of the move.
  moving.placement[7] = 30, moving.placement[8] = 60;
  SaveBuffer b;
  test::BeginSaveRead(b, test::RecordBytes(&test::WritePictureSection, {moving}, kCurrentSaveVersion),
                      kCurrentSaveVersion);
  PictureList list;
  ASSERT_TRUE(list.Load(b, false));
  const Zere_Picture& p = list.pictures.at(0);
  EXPECT_EQ(p.framesLeft, 30);
  EXPECT_EQ(p.totalFrames, 60);
  // The same interpolation a running move uses: 40 + (0 - 40) * 30 / 60 = 20. The start is 0
  // because the record does not hold it, so the resumed path begins from that default and not from
  // where the move really started.
  EXPECT_EQ(p.x + (p.startX - p.x) * p.framesLeft / p.totalFrames, 20.0);
  EXPECT_TRUE(p.queuedInts.empty());
}

TEST_F(PictureSaveTest, StringTextsOfOlderFilesAreUpgraded) {
  // The b is added as a separate string because \x01b in one literal would be read as the single
  // byte 0x1B. The length is explicit as well, so it must change together with the literal.
  const std::string old = std::string("a\x01\x01", 3) + "b";  // colour head of the older form
  const std::string current = std::string("a\x01\x02\x01", 4) + "b";
  // The upgrade needs both conditions, a version up to 124 and a string picture. At 125 the same
  // bytes are taken as they are, and in 124 a file picture's name is left alone even if it
  // contains them.
  const struct {
    int version;
    uint8_t isString;
    std::string expected;
  } cases[] = {{124, 1, current}, {125, 1, old}, {124, 0, old}};
  for (const auto& c : cases) {
    PictureRecordValues p = Numbered(3);
    p.isString = c.isString;
    p.text = old;
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WritePictureSection, {p}, c.version), c.version);
    PictureList list;
    ASSERT_TRUE(list.Load(b, false)) << c.version;
    ASSERT_EQ(list.pictures.size(), 1u);
    // The record has one text field; it ends up as the text of a string picture or as the file
    // name of any other.
    EXPECT_EQ(c.isString ? list.pictures[0].text.str() : list.pictures[0].fileName, c.expected) << c.version;
  }
}

// Pictures that cannot come back are dropped; numbers come out sorted, one picture per number.
TEST_F(PictureSaveTest, DroppedDuplicateAndUnsortedPictures) {
  PictureRecordValues noFile = Numbered(4);
  // A picture that is not a string needs a file name, so an empty one drops it, while the empty
  // string picture below is kept.
  noFile.text = "";
  PictureRecordValues emptyText = Numbered(6);
  emptyText.isString = 1, emptyText.text = "";  // a string picture may be empty
  PictureRecordValues screenshot = Numbered(7);
  screenshot.text = "<SCREENSHOT>";
  // This flag marks a picture whose image was made at run time and cannot be loaded from a file.
  screenshot.maskAndSource[1] = 1;
  PictureRecordValues erased = Numbered(8);
  erased.erased = 1;
  PictureRecordValues second = Numbered(3);
  // Place 0 is x, so 999 would show up below if the later record of number 3 replaced the earlier
  // one.
  second.placement[0] = 999;  // the second record of number 3
  // Eight records go in and four come out: 4, 7 and 8 are dropped, the second 3 is ignored, and
  // the rest are sorted, with -2 moved from last to first.
  const std::vector<PictureRecordValues> file = {Numbered(10), noFile, Numbered(3), emptyText,
                                                 screenshot,   erased, second,      Numbered(-2)};
  SaveBuffer b;
  test::BeginSaveRead(b, test::RecordBytes(&test::WritePictureSection, file, kCurrentSaveVersion),
                      kCurrentSaveVersion);
  PictureList list;
  ASSERT_TRUE(list.Load(b, false));
  std::vector<int32_t> numbers;
  for (const Zere_Picture& p : list.pictures) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{-2, 3, 6, 10}));
  EXPECT_EQ(list.pictures[1].x, 40.0) << "the first record of a number wins";
  EXPECT_EQ(list.count, 4);
}

// A load replaces the list: a picture left from before it keeps nothing the record does not set, neither its
// queued commands (which no save holds) nor its running effects.
TEST_F(PictureSaveTest, ALoadGivesExactlyTheSavedPictures) {
  PictureList list;
  // One leftover has the number that the save also holds and the other does not, so both reuse and
  // removal are covered.
  list.pictures.resize(2);
  for (int32_t k : {0, 1}) {
    Zere_Picture& left = list.pictures[size_t(k)];
    left.number = 3 + k;
    left.flashFramesLeft = 20, left.shakeCount = 5, left.startX = 7;
    // Queued entries also count toward a total over all pictures, which is why the test checks
    // that total before and after the load.
    QueuePictureCommand(left, {5, 3, 0, 0}, SharedText(), "");
  }
  ASSERT_EQ(QueuedPictureCommands(), 2);
  SaveBuffer b;
  test::BeginSaveRead(b, test::RecordBytes(&test::WritePictureSection, {Numbered(3)}, kCurrentSaveVersion),
                      kCurrentSaveVersion);
  ASSERT_TRUE(list.Load(b, false));
  ASSERT_EQ(list.pictures.size(), 1u);
  const Zere_Picture& loaded = list.pictures[0];
  EXPECT_EQ(loaded.number, 3);
  EXPECT_TRUE(loaded.queuedInts.empty());
  EXPECT_TRUE(loaded.queuedStrings.empty());
  // Discarding the old pictures must give their entries back to the total; otherwise the shared
  // bound would fill up a little with each load.
  EXPECT_EQ(QueuedPictureCommands(), 0);
  EXPECT_EQ(loaded.flashFramesLeft, 0);
  EXPECT_EQ(loaded.shakeCount, 0);
  EXPECT_EQ(loaded.startX, 0.0);
}

TEST_F(PictureSaveTest, DamagedCountsAreOverruns) {
  // Each row damages one field and writes the correct value to the others (1 picture, 2 filters, 5
  // numbers an entry), so a failure points to a single check.
  const struct {
    const char* what;
    int16_t pictures;
    int32_t filters, entry;
  } cases[] = {
      {"pictures negative", -1, 2, 5}, {"pictures past the file", 30000, 2, 5},
      {"filters negative", 1, -3, 5},  {"filters huge", 1, 0x7FFFFFFF, 5},
      {"entry negative", 1, 2, -1},    {"entry huge", 1, 2, 0x10000000},
  };
  for (const auto& c : cases) {
    PictureRecordValues p = Numbered(1);
    std::vector<uint8_t> bytes = test::RecordBytes(&test::WritePictureSection, {p}, kCurrentSaveVersion);
    // The section begins with the number of pictures as a 16-bit value.
    std::memcpy(&bytes[0], &c.pictures, 2);
    // Counted back from the end of the record: seven 4-byte source values, two filters of six
    // values each (a length and five numbers), and the 4-byte filter count, 80 bytes in all. The
    // first entry's length follows the count. A field added at the end of the layout moves this
    // position.
    const size_t filtersAt = bytes.size() - 7 * 4 - 2 * 6 * 4 - 4;
    std::memcpy(&bytes[filtersAt], &c.filters, 4);
    std::memcpy(&bytes[filtersAt + 4], &c.entry, 4);
    SaveBuffer b;
    test::BeginSaveRead(b, bytes, kCurrentSaveVersion);
    PictureList list;
    EXPECT_FALSE(list.Load(b, false)) << c.what;
    EXPECT_TRUE(b.overrun) << c.what;
    // Even a failed load must not have grown the filter list to the damaged count, as 0x7FFFFFFF
    // entries would exhaust memory.
    for (const Zere_Picture& picture : list.pictures) EXPECT_LE(picture.filters.size(), 2u) << c.what;
  }
}

TEST_F(PictureSaveTest, EveryCutOfTheSectionIsAnOverrun) {
  PictureRecordValues text = Numbered(2);
  text.isString = 1;
  const std::vector<uint8_t> whole =
      test::RecordBytes(&test::WritePictureSection, {Numbered(1), text}, kCurrentSaveVersion);
  // Starts at 0, where even the picture count is missing, and stops one byte short of the whole,
  // which would load.
  for (size_t n = 0; n < whole.size(); ++n) {
    SaveBuffer b;
    // The buffer gets a true shorter copy, so its size is the cut length and a read beyond it has
    // to be noticed as an overrun.
    test::BeginSaveRead(b, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)), kCurrentSaveVersion);
    PictureList list;
    EXPECT_FALSE(list.Load(b, false)) << "cut at " << n;
    EXPECT_TRUE(b.overrun) << "cut at " << n;
  }
}

// A string text longer than the 16-bit count holds is cut between characters and control sequences, so
// the record stays readable.
TEST_F(PictureSaveTest, OverlongStringTextIsCutAtABoundary) {
  // One control sequence of six bytes; cutting inside it would leave a head without its data.
  const std::string sequence("\x01\x05\x10xyz", 6);
  // At most 32766 bytes are kept. The character takes three bytes in UTF-8, so 32765 + 3 passes
  // the limit and it goes as a whole; 32764 + 6 does the same for the sequence. 32759 + 6 + 1 is
  // 32766, so the last text is kept complete.
  const struct {
    std::string text;
    size_t kept;
  } cases[] = {
      {std::string(32765, 'a') + "日", 32765},            // the character would pass the limit
      {std::string(32764, 'a') + sequence, 32764},        // so would the sequence
      {std::string(32759, 'a') + sequence + "b", 32766},  // exactly the limit
  };
  for (const auto& c : cases) {
    PictureList list;
    Zere_Picture& p = list.pictures.emplace_back();
    p.number = 1, p.isString = 1, p.text = c.text;
    SaveBuffer b;
    test::BeginSaveRead(b, test::SavedBytes(list), kCurrentSaveVersion);
    PictureList back;
    ASSERT_TRUE(back.Load(b, false)) << c.kept;
    // The stored length has to match the shortened text; if it did not, the reader would stop at
    // the wrong place.
    EXPECT_EQ(b.position, b.size);
    ASSERT_EQ(back.pictures.size(), 1u);
    EXPECT_EQ(back.pictures[0].text, c.text.substr(0, c.kept));
  }
}

// A live load gives pictures their images: the stored filters are applied again on a work copy, and the
// pictures that cannot come back are erased through the normal erase (their files noted for release).
class PictureLiveLoadTest : public test::FreshGameTest {
 protected:
  PictureLiveLoadTest() {
    platform::UseRecordingGraphics(64, 48);
    // An empty cache means that the first image loaded, pic.png, is at index 0, which the tests
    // rely on when they look at wholeImages.
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
    folder_.WriteFile("pic.png", test::EncodePng(std::vector<uint8_t>(8 * 6 * 4, 90), 8, 6, test::PngLayout::kRgba));
  }
  // The cached handles belong to the recording graphics, so the cache is emptied before the
  // backend is switched back.
  ~PictureLiveLoadTest() override {
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }
  static PictureList Load(const std::vector<PictureRecordValues>& records, bool loadImages) {
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WritePictureSection, records, kCurrentSaveVersion),
                        kCurrentSaveVersion);
    PictureList list;
    // EXPECT and not ASSERT, because a fatal googletest assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(list.Load(b, loadImages));
    return list;
  }
  test::TempGameFolder folder_;
  test::RuntimeErrorCapture errors_;
};

TEST_F(PictureLiveLoadTest, FiltersAreShownRightAfterALiveLoad) {
  PictureRecordValues filtered = Numbered(3);
  // Places 2 and 3 are the split, so the plain image is cut into 2 x 2 = 4 cells.
  filtered.placement[2] = filtered.placement[3] = 2;
  // Kind 3 is the invert filter and 5 the levels filter, each followed by its four arguments.
  filtered.filters = {{3, 0, 0, 0, 0}, {5, 10, 240, 0, 255}};
  platform::ClearRecordedGraphicsCalls();
  const PictureList list = Load({filtered}, true);
  ASSERT_EQ(list.pictures.size(), 1u);
  const Zere_Picture& p = list.pictures[0];
  ASSERT_NE(p.filterImage, -1);
  EXPECT_EQ(p.imageHandle, p.filterImage);
  // The plain image remains the one in the cache; the filters below must run on the work copy,
  // since other pictures may show the cached image.
  EXPECT_EQ(p.unfilteredImage, gPictureImageCache.wholeImages.at(0));
  EXPECT_EQ(p.unfilteredCellHandles.size(), 4u);
  EXPECT_EQ(p.cellHandles.size(), 1u) << "the stored source rectangle: one cell over the work copy";
  std::vector<std::string> filters;
  for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
    if (call.name.rfind("Filter", 0) == 0) {
      filters.push_back(call.name);
      EXPECT_EQ(call.image, p.filterImage);
    }
  }
  // The order matters as well as the set: filters are applied again in the order in which they
  // were stored.
  EXPECT_EQ(filters, (std::vector<std::string>{"FilterInvert", "FilterLevels"}));

  // The same record read without images keeps its filter list, so a snapshot loses nothing that a
  // later save would need.
  const PictureList snapshot = Load({filtered}, false);
  EXPECT_EQ(snapshot.pictures.at(0).filterImage, -1) << "a snapshot read makes no images";
  EXPECT_EQ(snapshot.pictures.at(0).filters, filtered.filters);
}

TEST_F(PictureLiveLoadTest, PicturesThatCannotComeBackAreErasedAndTheirFilesNoted) {
  PictureRecordValues screenshot = Numbered(7);
  // The file exists and could be loaded, so it is the flag set below that makes this picture one
  // that cannot come back.
  screenshot.text = "pic.png";
  screenshot.maskAndSource[1] = 1;
  for (const bool live : {true, false}) {
    // Each round starts with an empty cache; otherwise the names noted by the live round would
    // still be there when the snapshot round expects none.
    gPictureImageCache = PictureImageCache();
    const PictureList list = Load({screenshot, Numbered(8)}, live);
    ASSERT_EQ(list.pictures.size(), 1u) << live;
    EXPECT_EQ(list.pictures[0].number, 8);
    if (live) {
      // Picture 8 shows the same file and stays, yet the name is noted because the erase of
      // picture 7 gives it up.
      EXPECT_EQ(gPictureImageCache.releaseCandidates.count("pic.png"), 1u);
      EXPECT_EQ(gPictureImageCache.releasedBy["pic.png"], 7);
    } else {
      EXPECT_TRUE(gPictureImageCache.releaseCandidates.empty()) << "a snapshot read leaves the live cache alone";
    }
  }
}

// Older saves hold a cut picture's name whole; it loads as the plain file, the rectangle from its own fields.
TEST_F(PictureLiveLoadTest, AStoredCutNameLoadsAsThePlainFile) {
  PictureRecordValues cut = Numbered(3);
  // The numbers in the name differ from the stored rectangle on purpose of the check: X1-5 against
  // x 2 and width 3, so a rectangle read from the name would fail below.
  cut.text = "<CUT/X1-5/Y0-4>pic.png";
  // Without filters the picture shows the cached image itself, which lets the handle be compared
  // directly.
  cut.filters.clear();
  cut.maskAndSource = {0, 0, 1, 2, 3, 1, 4};  // source rectangle (2, 1) 3 x 4
  for (const bool live : {true, false}) {
    const PictureList list = Load({cut}, live);
    ASSERT_EQ(list.pictures.size(), 1u) << live;
    const Zere_Picture& p = list.pictures[0];
    EXPECT_EQ(p.fileName, "pic.png") << live;
    // The record stores x, width, y, height in that order, not the usual x, y, width, height.
    EXPECT_EQ(std::vector<int32_t>({p.sourceX, p.sourceWidth, p.sourceY, p.sourceHeight}),
              std::vector<int32_t>({2, 3, 1, 4}));
    if (live) {
      EXPECT_EQ(p.notShown, 0);
      EXPECT_EQ(p.imageHandle, gPictureImageCache.wholeImages.at(0));
      // The cell takes the size of the source rectangle, 3 x 4, and not that of the 8 x 6 file.
      EXPECT_EQ(std::vector<int32_t>({p.cellWidth, p.cellHeight}), std::vector<int32_t>({3, 4}));
    }
  }
  // The tagged name must not be tried as a file on the way, since that would leave a report of a
  // missing image.
  EXPECT_TRUE(errors_.Reports().empty());
  PictureRecordValues window = cut;
  window.windowKind = 1;
  EXPECT_EQ(Load({window}, false).pictures.at(0).fileName, "<CUT/X1-5/Y0-4>pic.png")
      << "a window picture's name is no cut name";
}

TEST_F(PictureLiveLoadTest, StringPicturesAreMeasuredOnALiveLoad) {
  PictureRecordValues text = Numbered(4);
  text.isString = 1, text.text = "Zere";
  text.maskAndSource[2] = 0;  // no source rectangle to bound the measured size
  const PictureList list = Load({text}, true);
  ASSERT_EQ(list.pictures.size(), 1u);
  const Zere_Picture& p = list.pictures[0];
  // The size a show of the same text measures.
  gPictures = PictureList();
  ShowStringPictures(4, 4, "Zere", PictureShowArgs());
  ASSERT_EQ(gPictures.pictures.size(), 1u);
  const Zere_Picture& expected = gPictures.pictures[0];
  // Guards the comparisons below: two pictures that were both never measured would agree at 0.
  ASSERT_GT(expected.cellWidth, 0);
  EXPECT_EQ(p.textObject->sourceText, "Zere");
  // The speed is expected to be the system's default after the load, as the record written here
  // sets none.
  EXPECT_EQ(p.textObject->speed, gSystem.textSpeedDefault);
  EXPECT_EQ(p.notShown, 0);
  EXPECT_EQ(p.cellWidth, expected.cellWidth);
  // The start size is filled in along with the target size, so that both ends of an interpolation
  // have the measured value.
  EXPECT_EQ(p.startCellWidth, expected.cellWidth);
  EXPECT_EQ(p.cellHeight, expected.cellHeight);
  EXPECT_EQ(p.startCellHeight, expected.cellHeight);
}

}  // namespace
