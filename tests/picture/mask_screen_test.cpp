/*
 * Checks the mask screen on a 16 x 8 recording backend. Fills and image draws change two things
 * together: the mask values the backend holds, and the history in gMaskScreen, from which
 * RebuildMaskScreen draws the mask again. The tests therefore compare both sides, along with the
 * loading of the mask image and the report for a missing one. All of them share the global
 * gMaskScreen, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "picture/mask_screen.h"
#include "platform/graphics/mask.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

// A 4 x 2 mask file: the left half dark, the right half bright.
std::vector<uint8_t> HalfMaskPng() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint8_t v = x < 2 ? 0 : 255;
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
  }
  return test::EncodePng(rgba, 4, 2, test::PngLayout::kRgba);
}

// folder_ is a member, so it already exists when the constructor body points gDataPath at it and
// writes m.png; the draws then name the file without its folder.
class MaskScreenTest : public test::FreshGameTest {
 protected:
  MaskScreenTest() {
    platform::UseRecordingGraphics(16, 8);
    gMaskScreen = MaskScreenState();
    gDataPath = folder_.Path();
    gScreenScale = 1;
    folder_.WriteFile("m.png", HalfMaskPng());
  }
  ~MaskScreenTest() override {
    gMaskScreen = MaskScreenState();
    platform::UseGlGraphics();
  }
  static std::vector<MaskOperation> History() { return gMaskScreen.history; }
  test::TempGameFolder folder_;
};

TEST_F(MaskScreenTest, HistoryTable) {
  FillMaskScreen(1);
  FillMaskScreen(0);
  EXPECT_EQ(History(), (std::vector<MaskOperation>{{kMaskFillMark, -1, 0}})) << "two fills leave the second";
  EXPECT_EQ(gMaskScreen.created, 1);

  DrawMaskImage(-20000, 3, 0, 0, "m.png");
  EXPECT_EQ(History().back(), (MaskOperation{-9998, 3, 0})) << "far-left draws stop at -9998";

  DrawMaskImage(5, 6, 2, 0, "m.png");
  EXPECT_EQ(History().size(), 2u) << "mode 2 records nothing";

  // The last 1 asks for centring: 6 - 4 / 2 = 4 and 4 - 2 / 2 = 3.
  DrawMaskImage(6, 4, 1, 1, "m.png");
  EXPECT_EQ(History().back(), (MaskOperation{4, 3, 1})) << "centred on the 4 x 2 image";

  DrawMaskImage(-20000, 3, 0, 0, "m.png");
  EXPECT_EQ(History(), (std::vector<MaskOperation>{{kMaskFillMark, -1, 0}, {4, 3, 1}, {-9998, 3, 0}}))
      << "a repeated draw moves to the end instead of growing the history";
  // The names run parallel to the history, entry for entry; a fill has the empty name.
  EXPECT_EQ(gMaskScreen.historyNames, (std::vector<std::string>{"", "m.png", "m.png"}));
}

TEST_F(MaskScreenTest, DoubleSizeScreenRecordsScreenPositions) {
  gScreenScale = 2;
  DrawMaskImage(10, 20, 1, 0, "m.png");
  EXPECT_EQ(History().back(), (MaskOperation{20, 40, 1}));
  RebuildMaskScreen();
  EXPECT_EQ(History().back(), (MaskOperation{20, 40, 1})) << "replayed as recorded, not scaled again";
  // The last round uses INT32_MAX: the doubled position stays at the limit, and half the image
  // height, 1, comes off it.
  for (int32_t v : {INT32_MIN, INT32_MAX}) DrawMaskImage(v, v, 1, 1, "m.png");  // no overflow
  EXPECT_EQ(History().back().y, INT32_MAX - 1);
}

TEST_F(MaskScreenTest, RebuildRedrawsTheSameMaskWithoutRecording) {
  FillMaskScreen(0);
  DrawMaskImage(2, 1, 1, 0, "m.png");
  DrawMaskImage(8, 4, 1, 0, "m.png");
  // A copy, since the rebuild writes the backend's values again.
  const std::vector<uint8_t> before = *platform::MaskScreenValues();
  const std::vector<MaskOperation> history = History();
  ASSERT_NE(std::count(before.begin(), before.end(), 1), 0) << "the draws wrote the bright halves";

  RebuildMaskScreen();
  EXPECT_EQ(*platform::MaskScreenValues(), before);
  EXPECT_EQ(History(), history) << "the replay records nothing";
  EXPECT_EQ(gMaskScreen.recording, 1);

  // The place differs from both earlier draws, so this one adds an entry instead of moving one.
  DrawMaskImage(0, 0, 1, 0, "m.png");
  EXPECT_EQ(History().size(), history.size() + 1) << "new draws are recorded again";
}

TEST_F(MaskScreenTest, MissingFileIsReportedOnceAndStillRecorded) {
  test::RuntimeErrorCapture errors;
  DrawMaskImage(1, 1, 0, 0, "none.png");
  DrawMaskImage(2, 2, 0, 0, "none.png");
  ASSERT_EQ(errors.Reports().size(), 1u);
  EXPECT_EQ(errors.Reports()[0].line2, "none.png");
  EXPECT_TRUE(errors.Reports()[0].flushSaves);
  // Two draws give three entries, as the first one also had to set up the mask screen.
  EXPECT_EQ(History().size(), 3u);
}

TEST_F(MaskScreenTest, ClearFillsWithZeroAndDropsTheImages) {
  FillMaskScreen(1);
  DrawMaskImage(0, 0, 0, 0, "m.png");
  ClearMaskScreen();
  EXPECT_TRUE(gMaskScreen.maskImages.empty());
  EXPECT_EQ(History(), (std::vector<MaskOperation>{{kMaskFillMark, -1, 0}}));
  const std::vector<uint8_t>& values = *platform::MaskScreenValues();
  EXPECT_EQ(std::count(values.begin(), values.end(), 0), static_cast<long>(values.size()));
}

}  // namespace
