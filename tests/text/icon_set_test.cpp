/*
 * Checks how icon files become image handles indexed by icon number, either from a list file or
 * from a search of the BasicData folder. Each test writes small PNG files into a temporary game
 * folder, calls LoadIconSet and reads the global set. The folder globals and file layer must point
 * at that folder before the load. Loading also clears the font cache, which is why the fixture
 * holds FakeFonts.
 */
#include "text/icon_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "fake_fonts.h"
#include "files/file_layer.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/png_file.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"
#include "text/font_cache.h"

namespace {

std::vector<std::pair<int, std::string>> Pairs(const std::vector<IconEntry>& entries) {
  std::vector<std::pair<int, std::string>> out;
  for (const IconEntry& e : entries) out.emplace_back(e.number, e.name);
  return out;
}

// The digits are read from the fifth to the eighth character, so icon99999.png gives 9999 but
// keeps its full name. A line with no digit there still gives an entry, numbered -1.
TEST(IconEntriesTest, ListLinesGiveNumbersFromTheFourCharactersAfterTheFirstFour) {
  using P = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(Pairs(IconEntriesFromList("icon0001.png\r\nicon0010.png\n")),
            (P{{1, "BasicData\\icon0001.png"}, {10, "BasicData\\icon0010.png"}}));
  EXPECT_EQ(Pairs(IconEntriesFromList("icon0001.png\nicon0002.png")),
            (P{{1, "BasicData\\icon0001.png"}, {2, "BasicData\\icon0002.png"}}))
      << "a last line without a line feed is one entry";
  EXPECT_EQ(Pairs(IconEntriesFromList("icon12.png\n\nabc\nicon\nicon99999.png\niconX.png\n")),
            (P{{12, "BasicData\\icon12.png"}, {9999, "BasicData\\icon99999.png"}, {-1, "BasicData\\iconX.png"}}))
      << "short lines give no entry, reading stops at a non-digit or after four characters";
}

class IconSetTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    platform::UseRecordingGraphics();
    gZereFolder = game_.Path();
    gDataFolder = "Data/";
    gDataPath = game_.PathOf("Data/");
    EndFileLayer();
    SetFileLayerGameFolder(game_.Path());
    gIconSet = IconSet();
  }
  void TearDown() override {
    gIconSet = IconSet();
    EndFileLayer();
    platform::UseGlGraphics();
  }
  // The tests look only at the size, so every pixel byte is the same. A failed ASSERT here leaves
  // this helper, not the calling test.
  void WriteIcon(const std::string& name, int width, int height) {
    game_.MakeFolder("Data/BasicData");
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 200);
    ASSERT_TRUE(platform::WritePngFile(game_.PathOf("Data/BasicData/" + name), rgba.data(), width, height));
  }
  // A handle of 0 marks an empty number; the scan by index gives the numbers in ascending order.
  std::vector<int> Loaded() const {
    std::vector<int> numbers;
    for (size_t n = 0; n < gIconSet.handles.size(); ++n) {
      if (gIconSet.handles[n] > 0) numbers.push_back(int(n));
    }
    return numbers;
  }

  test::TempGameFolder game_;
  test::FakeFonts fonts_;
};

TEST_F(IconSetTest, FolderSearchMatchesThreeAndFourDigitNamesAsTheGamesExpect) {
  WriteIcon("icon5.png", 8, 6);
  WriteIcon("icon050.png", 10, 12);
  WriteIcon("ICON1200.PNG", 16, 16);
  WriteIcon("icon0999.png", 4, 4);   // four digits below 1000: no icon
  WriteIcon("icon12345.png", 4, 4);  // too long for either pattern
  WriteIcon("other1.png", 4, 4);
  LoadIconSet();
  EXPECT_EQ(Loaded(), (std::vector<int>{5, 50, 1200}));
  EXPECT_EQ(gIconSet.widths[50], 10);
  EXPECT_EQ(gIconSet.heights[50], 12);
  EXPECT_EQ(gIconSet.widths[5], 8);
  EXPECT_EQ(gIconSet.widths.size(), 10000u);
  // Numbers outside the 10000 entries give 0, the same answer as an empty icon.
  EXPECT_EQ(gIconSet.Handle(20000), 0);
  EXPECT_EQ(gIconSet.Handle(-1), 0);
}

TEST_F(IconSetTest, TheListFileWinsOverTheFolderAndASecondLoadFreesTheFirstSet) {
  WriteIcon("icon0001.png", 8, 8);
  WriteIcon("icon0010.png", 9, 9);
  WriteIcon("icon002.png", 4, 4);  // in the folder but not in the list
  game_.WriteFile("Data/BasicData/EncodedIconList.xxxxx", "icon0001.png\r\nicon0010.png");
  LoadIconSet();
  EXPECT_EQ(Loaded(), (std::vector<int>{1, 10}));
  // Copied because the second load replaces the handles in the set.
  const std::vector<int> first = gIconSet.handles;
  const int clears = fonts_.deleteAllCalls;
  LoadIconSet();
  EXPECT_EQ(fonts_.deleteAllCalls, clears + 1) << "the font cache is cleared";
  EXPECT_EQ(Loaded(), (std::vector<int>{1, 10}));
  for (int handle : first) {
    if (handle > 0) {
      EXPECT_FALSE(platform::IsImage(handle)) << "handle " << handle << " of the first load";
    }
  }
}

TEST_F(IconSetTest, MissingFolderLeavesTheSetEmptyAndAMissingListedFileLeavesItsNumberEmpty) {
  // WriteIcon makes the folder, so this load runs before it exists and leaves no entries at all,
  // not 10000 empty ones.
  LoadIconSet();
  EXPECT_TRUE(gIconSet.handles.empty());
  test::RuntimeErrorCapture reports;
  WriteIcon("icon0003.png", 8, 8);
  game_.WriteFile("Data/BasicData/EncodedIconList.xxxxx", "icon0002.png\nicon0003.png\nicon0003.png\n");
  LoadIconSet();
  EXPECT_EQ(Loaded(), (std::vector<int>{3})) << "a later entry takes the place of an earlier one";
  // icon0003.png is listed twice and icon0002.png does not exist, so a count of 2 would mean the
  // first copy was still held.
  EXPECT_EQ(platform::ImageHandleCount(), 1) << "the replaced handle is freed";
}

}  // namespace
