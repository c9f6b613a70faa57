/*
 * Checks how the image cache divides, keeps, reloads and clears images, and what it reports when a
 * load fails. The tests write real PNG files into a temporary Data folder, load them through the
 * global gImageCache and then look directly at its names, slots, columns and rows. The recording
 * backend takes the place of OpenGL, and error reports end up in a list of the fixture. Cache,
 * data path, report sink and backend are all global, so the fixture sets them before each test and
 * puts them back after it.
 */
#include "files/image_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "messages/translate.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/png_file.h"
#include "state/error_report.h"
#include "state/startup_globals.h"
#include "support/allocation_limit.h"
#include "support/fresh_game.h"

namespace {

struct Report {
  std::string line1, line2, line3;
};
// The sink is a plain function and can capture nothing, so it finds the running test's list
// through this pointer. It is null outside a test.
std::vector<Report>* gReports = nullptr;

bool RecordReport(const std::string& a, const std::string& b, const std::string& c) {
  gReports->push_back({a, b, c});
  return true;
}

// A game folder, the recording backend, an empty cache and recorded reports.
class ImageCacheTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    platform::UseRecordingGraphics();
    gImageCache.Clear();
    savedDataPath_ = gDataPath;
    gDataPath = game_.PathOf("Data/");
    // Set before the sink is installed, because RecordReport uses the pointer without checking it;
    // TearDown undoes the two in the opposite order.
    gReports = &reports_;
    previous_ = SetRuntimeErrorSink(&RecordReport);
  }
  void TearDown() override {
    // The handles were made by the recording backend, so they are let go before the switch back to
    // OpenGL.
    gImageCache.Clear();
    SetRuntimeErrorSink(previous_);
    gReports = nullptr;
    gDataPath = savedDataPath_;
    platform::UseGlGraphics();
  }
  // A PNG whose pixel (x, y) holds red x, green y and `blue`.
  void WritePng(const std::string& name, int width, int height, uint8_t blue = 7) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        // Coordinates wrap at 256, so a colour names its pixel's place just in images up to 256
        // pixels wide and high.
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = blue, p[3] = 255;
      }
    }
    game_.MakeFolder("Data");
    std::string path = game_.PathOf("Data/" + name);
    // The name may hold folders of its own, such as "Chara/hero.png".
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(platform::WritePngFile(path, rgba.data(), width, height));
  }
  // Blue of the image's first pixel, or -1 when it cannot be read.
  static int BlueOf(int image) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    return platform::ReadImagePixels(image, &rgba, &w, &h) && rgba.size() >= 4 ? rgba[2] : -1;
  }
  static std::pair<int, int> SizeOf(int image) {
    int w = 0, h = 0;
    platform::GetImageSize(image, &w, &h);
    return {w, h};
  }

  test::TempGameFolder game_;
  std::vector<Report> reports_;
  RuntimeErrorSink previous_ = nullptr;
  std::string savedDataPath_;
};

TEST_F(ImageCacheTest, DividesByCountRowByRow) {
  WritePng("Chara/hero.png", 96, 128);
  ASSERT_TRUE(gImageCache.Load(3, 4, 0, "Chara/hero.png"));
  ASSERT_EQ(gImageCache.slots.size(), 1u);
  const std::vector<int>& slot = gImageCache.slots[0];
  // Element 0 is the whole image and the 3 x 4 cells follow it, which makes 13.
  ASSERT_EQ(slot.size(), 13u);
  EXPECT_EQ(SizeOf(slot[0]), std::make_pair(96, 128));
  for (int i = 1; i < 13; ++i) EXPECT_EQ(SizeOf(slot[size_t(i)]), std::make_pair(32, 32)) << i;
  // Cell (2, 1) is element 1 + 1 x 3 + 2 and starts at pixel (64, 32).
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadImagePixels(gImageCache.Cell(0, 2, 1), &rgba, &w, &h));
  EXPECT_EQ(gImageCache.Cell(0, 2, 1), slot[6]);
  EXPECT_EQ(rgba[0], 64);
  EXPECT_EQ(rgba[1], 32);
  EXPECT_EQ(gImageCache.columns[0], 3);
  EXPECT_EQ(gImageCache.rows[0], 4);
  // Columns run from 0 to 2. Without a range check, column 3 would give element 1 + 0 x 3 + 3 = 4,
  // the first cell of the next row.
  EXPECT_EQ(gImageCache.Cell(0, 3, 0), -1);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ImageCacheTest, DividesByCellSize) {
  WritePng("a.png", 96, 128);
  WritePng("b.png", 96, 128);
  // With mode 1 the two numbers are a cell's size and the counts come from whole division: 96 / 40
  // = 2 columns and 128 / 40 = 3 rows. The image is then shared out among them, 96 / 2 = 48 by 128
  // / 3 = 42, so cells can exceed the size asked for.
  ASSERT_TRUE(gImageCache.Load(40, 40, 1, "a.png"));
  EXPECT_EQ(gImageCache.columns[0], 2);
  EXPECT_EQ(gImageCache.rows[0], 3);
  ASSERT_EQ(gImageCache.slots[0].size(), 7u);
  EXPECT_EQ(SizeOf(gImageCache.slots[0][1]), std::make_pair(48, 42)) << "cells are a little larger";
  // 96 / 200 gives no columns, so no cells are made, but the load still succeeds.
  ASSERT_TRUE(gImageCache.Load(200, 40, 1, "b.png"));
  EXPECT_EQ(gImageCache.slots[1].size(), 1u) << "a cell larger than the image: the whole image only";
  ASSERT_TRUE(gImageCache.Load(0, 0, 1, "c.png") == false);  // missing; also no division by zero
}

TEST_F(ImageCacheTest, SecondLoadKeepsTheFirstDivisionWithoutTheFile) {
  WritePng("a.png", 64, 64);
  ASSERT_TRUE(gImageCache.Load(2, 2, 0, "a.png"));
  std::filesystem::remove(game_.PathOf("Data/a.png"));
  // An entry is found by its name alone. The 4 x 4 asked for here is ignored and the file is not
  // needed; the slot keeps its 2 x 2 division, five elements.
  EXPECT_TRUE(gImageCache.Load(4, 4, 0, "a.png"));
  EXPECT_EQ(gImageCache.slots.size(), 1u);
  EXPECT_EQ(gImageCache.slots[0].size(), 5u);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ImageCacheTest, FailuresReportAndCacheNothing) {
  game_.WriteFile("Data/intro.OGV", "not an image");
  game_.WriteFile("Data/bad.png", "not an image either");
  EXPECT_FALSE(gImageCache.Load(1, 1, 0, ""));
  EXPECT_TRUE(reports_.empty()) << "an empty name fails silently";
  EXPECT_FALSE(gImageCache.Load(1, 1, 0, "missing.png"));
  EXPECT_FALSE(gImageCache.Load(1, 1, 0, "intro.OGV"));
  EXPECT_FALSE(gImageCache.Load(1, 1, 0, "bad.png"));
  // The three failures are a missing file, a movie's extension and contents that do not decode,
  // reported in the order of the calls.
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_NE(reports_[0].line1.find("LoadGraphic"), std::string::npos);
  EXPECT_NE(reports_[0].line2.find("missing.png"), std::string::npos);
  EXPECT_NE(reports_[1].line1.find("LoadGraphic"), std::string::npos);
  EXPECT_EQ(reports_[1].line2, "intro.OGV");
  // A file that does not decode is said to be damaged or unreadable (the fresh game's language is English).
  EXPECT_EQ(reports_[2].line1, "[Access Error] Cannot access file.");
  EXPECT_EQ(reports_[2].line2, "The file is damaged or cannot be read as an image.");
  EXPECT_EQ(reports_[2].line3, "bad.png");
  EXPECT_TRUE(gImageCache.names.empty());
  EXPECT_TRUE(gImageCache.slots.empty());
}

// A map's character sheet of 1024 x 1024 (4 MB of pixels) whose decoding is refused (single allocations
// above 1 MB): no access error calls the file damaged, the refusal goes on to the run's out-of-memory
// ending, and the cache is left as it was; once memory is there the same sheet loads.
TEST_F(ImageCacheTest, ASheetWhoseMemoryIsRefusedIsNotReportedAsDamaged) {
  WritePng("CharaChip/Walker.png", 1024, 1024);
  WritePng("CharaChip/Small.png", 96, 128);
  // Gives the cache one good entry, so the checks below can show that the refused load neither
  // added to it nor took it away.
  ASSERT_TRUE(gImageCache.Load(3, 4, 0, "CharaChip/Small.png"));
  {
    // Each single allocation may have at most 1,048,576 bytes, while the decoded sheet needs 1024
    // x 1024 x 4 = 4,194,304. The limit ends with the block, so the later load has its memory.
    test::AllocationLimit limit(size_t(1) << 20);
    EXPECT_THROW(gImageCache.Load(3, 4, 0, "CharaChip/Walker.png"), std::bad_alloc);
    EXPECT_GT(limit.Refused(), 0u) << "the sheet's decoding was not refused";
  }
  EXPECT_TRUE(reports_.empty()) << "reported: " << (reports_.empty() ? "" : reports_[0].line1);
  EXPECT_EQ(gImageCache.names.size(), 1u) << "the refused sheet was cached";
  // Slots, columns and rows share one index, so a load broken off halfway must not leave one of
  // them longer than the others.
  EXPECT_EQ(gImageCache.slots.size(), 1u);
  EXPECT_EQ(gImageCache.columns.size(), 1u);
  EXPECT_EQ(gImageCache.rows.size(), 1u);
  ASSERT_TRUE(gImageCache.Load(3, 4, 0, "CharaChip/Walker.png"));
  // 1024 / 3 is 341 and 1024 / 4 is 256; the pixel column left over belongs to no cell.
  EXPECT_EQ(SizeOf(gImageCache.Cell(gImageCache.names["CharaChip/Walker.png"], 2, 3)),
            std::make_pair(341, 256));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ImageCacheTest, ClearDeletesHandlesAndStartsAtSlotZero) {
  WritePng("a.png", 32, 32);
  WritePng("b.png", 32, 32);
  ASSERT_TRUE(gImageCache.Load(2, 2, 0, "a.png"));
  ASSERT_TRUE(gImageCache.Load(1, 1, 0, "b.png"));
  // Copied, because the cache's own list is gone after Clear and the old handles are still to be
  // tested.
  std::vector<int> handles = gImageCache.slots[0];
  EXPECT_TRUE(gImageCache.Clear());
  for (int handle : handles) EXPECT_FALSE(platform::IsImage(handle));
  ASSERT_TRUE(gImageCache.Load(1, 1, 0, "b.png"));
  // "b.png" had slot 1 before. Slot numbers start again after Clear, so one kept from earlier may
  // mean another image.
  EXPECT_EQ(gImageCache.names.at("b.png"), 0);
}

TEST_F(ImageCacheTest, ReloadAllGoesOnPastAMissingFile) {
  for (int mode : {0, 1}) {
    // Both modes share one test body, so the cache and the reports are emptied here, and the PNG
    // files are written anew because the round before removed b.png.
    gImageCache.Clear();
    reports_.clear();
    WritePng("a.png", 32, 32);
    WritePng("b.png", 32, 32);
    WritePng("c.png", 32, 32);
    for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(gImageCache.Load(2, 2, 0, name));
    // Slots follow the order of loading: 1 is b.png, which goes missing, and 2 is c.png, which
    // comes after it.
    const std::vector<int> before = gImageCache.slots[2];
    const std::vector<int> missingBefore = gImageCache.slots[1];
    std::filesystem::remove(game_.PathOf("Data/b.png"));
    // Blue changes from the default 7 to 9, which tells the reloaded pixels from the old ones.
    WritePng("c.png", 32, 32, 9);
    EXPECT_FALSE(gImageCache.ReloadAll(mode)) << "mode " << mode;
    ASSERT_EQ(reports_.size(), 1u) << "mode " << mode;
    EXPECT_NE(reports_[0].line1.find("b.png"), std::string::npos);
    if (mode == 0) {
      EXPECT_EQ(gImageCache.slots[1], missingBefore) << "mode 0: the missing file's entry keeps its handles";
      for (int handle : missingBefore) EXPECT_TRUE(platform::IsImage(handle)) << "mode 0: still images";
      EXPECT_EQ(gImageCache.Cell(1, 0, 0), missingBefore[1]);
    } else {
      EXPECT_TRUE(gImageCache.slots[1].empty()) << "mode 1: the missing file's slot is left empty";
      EXPECT_EQ(gImageCache.Cell(1, 0, 0), -1);
    }
    ASSERT_EQ(gImageCache.slots[2].size(), 5u) << "mode " << mode << ": entries after the missing one stay";
    EXPECT_EQ(BlueOf(gImageCache.slots[2][0]), 9) << "mode " << mode << ": the later entry was not reloaded";
    EXPECT_EQ(BlueOf(gImageCache.Cell(2, 1, 1)), 9) << "mode " << mode << ": its cells show the new pixels";
    EXPECT_EQ(gImageCache.slots[2] == before, mode == 0) << "mode 0 keeps the handles, mode 1 makes new ones";
    // Mode 1 also deletes the old handles, so handles must be fetched again after such a reload.
    EXPECT_EQ(platform::IsImage(before[0]), mode == 0);
  }
}

TEST_F(ImageCacheTest, ReloadAllModeOneDividesTheNewImageAgain) {
  WritePng("a.png", 32, 32);
  ASSERT_TRUE(gImageCache.Load(2, 2, 0, "a.png"));
  WritePng("a.png", 64, 32);
  // Mode 1 keeps the counts and not the cell size: the image is now 64 x 32, so 2 x 2 gives cells
  // of 32 x 16 where they were 16 x 16.
  EXPECT_TRUE(gImageCache.ReloadAll(1));
  ASSERT_EQ(gImageCache.slots[0].size(), 5u);
  EXPECT_EQ(SizeOf(gImageCache.slots[0][1]), std::make_pair(32, 16)) << "divided again with 2 x 2";
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ImageCacheTest, ReloadAllModeZeroKeepsHandles) {
  WritePng("a.png", 8, 8);
  ASSERT_TRUE(gImageCache.Load(2, 2, 0, "a.png"));
  std::vector<int> before = gImageCache.slots[0];
  WritePng("a.png", 8, 8, 200);
  EXPECT_TRUE(gImageCache.ReloadAll(0));
  // The whole list is compared, cells included, so handles held elsewhere stay good after a reload
  // in mode 0.
  EXPECT_EQ(gImageCache.slots[0], before);
  for (int handle : before) EXPECT_TRUE(platform::IsImage(handle));
  EXPECT_EQ(BlueOf(before[0]), 200) << "the image was decoded again into its handle";
}

TEST_F(ImageCacheTest, LoadImageFileWithoutTheCache) {
  WritePng("win.png", 64, 32);
  // The 42 is a marker: it is still there after a load without division, and replaced by the image
  // and its cells after one with division.
  std::vector<int> cells = {42};
  int single = LoadImageFile(1, 1, &cells, false, "win.png");
  EXPECT_GE(single, 0);
  EXPECT_EQ(cells, std::vector<int>{42}) << "one column and one row leave the list alone";
  int divided = LoadImageFile(2, 2, &cells, false, "win.png");
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0], divided);
  EXPECT_EQ(SizeOf(cells[4]), std::make_pair(32, 16));
  EXPECT_TRUE(gImageCache.names.empty());
  // The fourth argument silences the report, but the result is still -1.
  EXPECT_EQ(LoadImageFile(1, 1, nullptr, true, "missing.png"), -1);
  EXPECT_TRUE(reports_.empty()) << "quiet";
  // The expected text belongs to language 0. The exchange hands back the old setting, which is
  // restored before the checks.
  const int32_t language = gLanguage.exchange(0);
  EXPECT_EQ(LoadImageFile(3, 2, nullptr, false, "missing.png"), -1);
  gLanguage = language;
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].line1.find("missing.png (分割 3,2)"), std::string::npos) << reports_[0].line1;
  EXPECT_EQ(LoadImageFile(1, 1, nullptr, false, ""), -1);
  // These images are not in the cache, so Clear would not delete them and the test must. The
  // divided image is cells[0], so the loop below covers it and it needs no call of its own.
  platform::DeleteImage(single);
  for (int handle : cells) platform::DeleteImage(handle);
}

}  // namespace
