/*
 * Writes tile set files of versions 1 to 4 into a temporary folder, loads them and compares the
 * result with the pattern StoredTileSet put in. The fixture gives each test its own folder and
 * message box recorder, so box counts start at zero and grow over the loads within a test. The
 * last test needs no file: it runs ConvertChipNumber over a table and captures its runtime errors.
 */
#include "data/tile_set.h"

#include <gtest/gtest.h>

#include "authoring/data_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/file_data_stream.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "support/fake_hooks.h"
#include "support/runtime_error_capture.h"

namespace {

TileSet StoredTileSet(int names, int tiles, int32_t baseFlag = 0x10) {
  TileSet t;
  t.name = "草原";
  for (int i = 0; i < names; ++i) t.imageNames[size_t(i)] = "img" + std::to_string(i);
  t.tags.resize(size_t(tiles));
  t.flags.resize(size_t(tiles));
  for (int i = 0; i < tiles; ++i) {
    // Each tag is its stored index plus one, so a tag found after loading tells where it came
    // from, and zero marks an inserted entry.
    t.tags[size_t(i)] = uint8_t(i + 1);
    t.flags[size_t(i)] = i >= names ? baseFlag : 1;
  }
  return t;
}

class TileSetTest : public ::testing::Test {
 protected:
  int Load(std::vector<TileSet>& list, const std::vector<uint8_t>& file) {
    return LoadTileSetsFromPath(list, folder_.WriteFile("Data/BasicData/TileSetData.dat", file));
  }
  test::TempGameFolder folder_;
  test::MessageBoxRecorder boxes_;
};

TEST_F(TileSetTest, OlderVersionsAreBroughtToTheCurrentLayout) {
  struct Case {
    int version;
    int names;
    int tiles;
    size_t endTags;
    int32_t baseFlag;
    size_t firstBase;
  };
  // Versions 1 and 2 gain 8 and then 16 entries after their 8 slots: 10 tiles become 34 and the
  // first base tile moves from 8 to 32. Version 3 gains only 16, so 20 become 36. The base flag
  // 0x10 turns into 0x210 for versions 1 and 2 alone.
  const Case cases[] = {
      {1, 8, 10, 34, 0x210, 32},  // 8 autotile slots + 2 base tiles
      {2, 8, 10, 34, 0x210, 32},
      {3, 16, 20, 36, 0x10, 32},  // 16 slots + 4 base tiles; no 0x200
      {4, 32, 35, 35, 0x10, 32},  // taken as stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    std::vector<TileSet> list;
    ASSERT_EQ(Load(list, test::WriteTileSetFile({StoredTileSet(c.names, c.tiles)}, c.version,
                                                test::PlainUtf8File())),
              1);
    EXPECT_EQ(gTileSetFileVersion, c.version);
    const TileSet& t = list.at(0);
    EXPECT_EQ(t.name, "草原");
    EXPECT_EQ(t.imageNames[size_t(c.names - 1)], "img" + std::to_string(c.names - 1));
    if (c.names < 32) {
      EXPECT_EQ(t.imageNames[size_t(c.names)], "");
    }
    ASSERT_EQ(t.tags.size(), c.endTags);
    ASSERT_EQ(t.flags.size(), c.endTags);
    for (int i = 0; i < c.names; ++i) EXPECT_EQ(t.tags[size_t(i)], i + 1) << "slot " << i;
    for (size_t i = size_t(c.names); i < c.firstBase; ++i) EXPECT_EQ(t.tags[i], 0) << "inserted " << i;
    EXPECT_EQ(t.tags[c.firstBase], c.names + 1) << "the first base tile moved to 32";
    EXPECT_EQ(t.flags[c.firstBase], c.baseFlag);
  }
}

TEST_F(TileSetTest, UpgradePadsShortListsBeforeInserting) {
  std::vector<TileSet> list;
  ASSERT_EQ(Load(list, test::WriteTileSetFile({StoredTileSet(8, 3)}, 1, test::PlainUtf8File())), 1);
  EXPECT_EQ(list[0].tags.size(), 32u) << "3 stored tags padded to 8, then 8 and 16 inserted";
  EXPECT_EQ(list[0].flags.size(), 32u);
  // Padding goes after the stored tags, so the third still holds 3.
  EXPECT_EQ(list[0].tags[2], 3);
}

TEST_F(TileSetTest, EveryFileFormLoadsAndTheListTakesTheFileCount) {
  test::DataFileOptions scrambled, scrambledCodePage;
  scrambledCodePage.utf8 = false;
  for (const auto& options :
       {test::PlainUtf8File(), test::PlainCodePageFile(), scrambled, scrambledCodePage}) {
    // Five entries to begin with and two in the file: a load that appended, or kept the old size,
    // would fail the size check.
    std::vector<TileSet> list(5);
    ASSERT_EQ(Load(list, test::WriteTileSetFile({StoredTileSet(32, 40), StoredTileSet(32, 33)}, 4, options)),
              1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "草原");
    EXPECT_EQ(list[1].tags.size(), 33u);
  }
}

TEST_F(TileSetTest, FailuresAndMessages) {
  std::vector<TileSet> list(3);
  EXPECT_EQ(LoadTileSetsFromPath(list, folder_.PathOf("none.dat")), 0);
  std::vector<uint8_t> badVersion = test::WriteTileSetFile({StoredTileSet(8, 8)}, 1, test::PlainUtf8File());
  badVersion[10] = 0xD3;
  EXPECT_EQ(Load(list, badVersion), 0);
  EXPECT_TRUE(boxes_.Boxes().empty()) << "missing file and wrong version are silent";
  EXPECT_EQ(list.size(), 3u) << "the list keeps what it held";

  // One box in all shows that 0xFF passes as the separator and that the closing byte 0xCE is what
  // fails the load.
  EXPECT_EQ(Load(list, test::WriteTileSetFile({StoredTileSet(8, 8)}, 2, test::PlainUtf8File(), 0xFF, 0xCE)),
            0);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, TranslateText(u"タイルセットデータの読み込みに失敗しました"));
  EXPECT_EQ(boxes_.Boxes()[0].title, TranslateText(u"ファイル読み込みエラー"));

  std::vector<uint8_t> truncated = test::WriteTileSetFile({StoredTileSet(8, 8)}, 2, test::PlainUtf8File());
  truncated.resize(truncated.size() - 6);
  EXPECT_EQ(Load(list, truncated), 0);
  EXPECT_EQ(boxes_.Boxes().size(), 2u) << "a read past the end counts as a wrong closing byte";

  // Boxes add up over the test, so this warning is the third, at index 2; unlike the failures
  // before it, the load returns 1.
  EXPECT_EQ(Load(list, test::WriteTileSetFile({StoredTileSet(8, 8)}, 2, test::PlainUtf8File(), 0x00)), 1);
  ASSERT_EQ(boxes_.Boxes().size(), 3u);
  EXPECT_EQ(boxes_.Boxes()[2].title, "") << "a wrong separator warns and reading goes on";
  EXPECT_EQ(gFileDataStream.size, 0);
}

TEST(ConvertChipNumberTest, ChipNumberTable) {
  test::EventLocationStub location;
  // Chips 0 to 7 stay as they are, from 8 on 24 is added (100 gives 124), and -11 to -34 become 8
  // to 31 as -3 - chip. The other negatives give 0 with a report, and so does INT32_MAX, to which
  // 24 cannot be added without overflow.
  const std::pair<int, int> cases[] = {{0, 0},    {3, 3},  {7, 7},   {8, 32}, {100, 124}, {-11, 8},
                                       {-34, 31}, {-5, 0}, {-35, 0}, {-1, 0}, {-10, 0},   {INT32_MAX, 0}};
  for (const auto& [chip, index] : cases) {
    // A new capture for each row, so the report count belongs to one conversion.
    test::RuntimeErrorCapture capture;
    EXPECT_EQ(ConvertChipNumber(chip), index) << "chip " << chip;
    const bool error = (chip < 0 && (chip > -11 || chip < -34)) || chip == INT32_MAX;
    ASSERT_EQ(capture.Reports().size(), error ? 1u : 0u) << "chip " << chip;
    if (!error) continue;
    const RuntimeErrorRecord& r = capture.Reports()[0];
    EXPECT_EQ(r.line2, FormatText(TranslateText(u"変換しようとしたチップ番号 [%d]"), chip));
    EXPECT_EQ(r.line3, "@event") << "the third line names the running event";
    EXPECT_TRUE(r.flushSaves) << "pending save writes are flushed first";
  }
}

}  // namespace
