/*
 * Checks that the changeable database survives being written into a save and read back, also when
 * the game's own files have changed since or the bytes are damaged. WriteGame puts the game's
 * files on disk and loads them; SaveBlock turns a database into bytes, and LoadBlock reads bytes
 * into another one. The loader takes the cells from the block but the definitions from the game's
 * ".project", then brings the types up to the game's layout, so WriteGame has to run before a
 * load. gSaveBuffer, gDatabaseSaveMode and the databases are globals shared by all these steps.
 */
#include "data/database_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/database_load.h"
#include "files/save_buffer.h"
#include "messages/language_guard.h"
#include "messages/locale_names.h"
#include "support/runtime_error_capture.h"

namespace {

class ChangeableDbSaveTest : public ::testing::Test {
 protected:
  // The save buffer's text flag and version decide how stored texts are read, so each test starts
  // from UTF-8 and the current version, whatever an earlier test left in these globals.
  ChangeableDbSaveTest() {
    gCharsetIndex = 1;
    gSaveBuffer.textIsUtf8 = 1;
    gSaveBuffer.saveVersion = SAVE_VERSION;
  }
  ~ChangeableDbSaveTest() override {
    gSaveBuffer.Release();
    gSaveBuffer.textIsUtf8 = 1;
    test::ResetGlobalDatabases();
  }

  // The game's files: system and user databases of one type, and `changeable` as "BasicData/CDataBase".
  void WriteGame(const Database& changeable, const test::DatabaseFileOptions& options = {}) {
    // The system and user databases play no part in the checks, but LoadDatabases loads the set,
    // so they get the smallest content: one type with one item and one entry.
    Database small;
    small.types.push_back(test::MakeDatabaseType({1000}, 1));
    small.definitions.push_back(test::MakeDatabaseTypeDef("s", {"i"}, {"e"}));
    test::WriteDatabaseFiles(folder_, "BasicData/SysDataBase", small);
    test::WriteDatabaseFiles(folder_, "BasicData/DataBase", small);
    test::WriteDatabaseFiles(folder_, "BasicData/CDataBase", changeable, options);
    LoadDatabases(false);
  }

  test::LanguageGuard japanese_{0};
  // The order of these members matters: scope_ is built from folder_, so it has to come after it,
  // and it is destroyed before the folder goes.
  test::TempGameFolder folder_;
  test::DatabaseFolderScope scope_{folder_};
  test::EventLocationStub location_;
};

// Two measured-then-written passes of the block of `db`; checks that both passes agree.
std::vector<uint8_t> SaveBlock(Database& db) {
  // The measuring pass runs the same save code to find the size, and the writing pass then fills a
  // buffer of that size. A save step that behaved differently in the two passes would make the
  // positions differ. Saving also changes `db`, which is why the parameter is not const.
  gSaveBuffer.BeginMeasure();
  SaveChangeableDb(db);
  const int32_t measured = gSaveBuffer.position;
  gSaveBuffer.BeginWrite();
  SaveChangeableDb(db);
  EXPECT_EQ(gSaveBuffer.position, measured) << "measured size = written size";
  EXPECT_FALSE(gDatabaseSaveMode) << "save mode is cleared after the types";
  // The bytes are copied before Release, since the buffer's data must not be used after it.
  std::vector<uint8_t> bytes(gSaveBuffer.data, gSaveBuffer.data + gSaveBuffer.position);
  gSaveBuffer.Release();
  return bytes;
}

// Reads a block into a fresh changeable database; gives the overrun flag.
bool LoadBlock(const std::vector<uint8_t>& bytes, Database& target) {
  gSaveBuffer.BeginRead(bytes);
  LoadChangeableDbFromSave(target);
  EXPECT_FALSE(gDatabaseSaveMode) << "save mode is cleared at every return";
  return gSaveBuffer.overrun;
}

// Three types: integer and string items in mixed order, an item without cells, a naming mode, texts with
// multibyte characters and line breaks.
Database GameDatabase() {
  Database db;
  // A kind of 1000 + n names integer cell n and 2000 + n names string cell n. The five items here
  // use integer cells 0 and 1 and string cells 0 and 1, while kind 5 has no cell, so an entry
  // holds two integers and two strings.
  DatabaseType items = test::MakeDatabaseType({1000, 2000, 1001, 5, 2001}, 3);
  items.entries.SetInts(0, {-7, 2147483647});
  items.entries.SetStrings(0, {"ポーション", "a\r\nb"});
  items.entries.SetInts(2, {1, 2});
  DatabaseType named = test::MakeDatabaseType({2000}, 2, 1);
  named.entries.SetStrings(1, {"剣"});
  DatabaseType empty = test::MakeDatabaseType({}, 0);
  db.types = {items, named, empty};
  db.definitions = {test::MakeDatabaseTypeDef("items", {"hp", "name", "mp", "x", "memo"}, {"a", "b", "c"}),
                    test::MakeDatabaseTypeDef("named", {"n"}, {"p", "q"}),
                    test::MakeDatabaseTypeDef("empty", {}, {})};
  return db;
}

TEST_F(ChangeableDbSaveTest, BlockRoundTripsEveryTypeWithMeasuredSizeEqualToWrittenSize) {
  const Database game = GameDatabase();
  // The game's files must be on disk before the load further down, which takes the definitions
  // from them.
  WriteGame(game);
  Database saved = game;
  // A value other than -2 is put here so that the check after saving shows that the save itself
  // sets the code.
  saved.types[0].layoutCode = 4;
  saved.types[1].entries.SetStrings(0, {});  // an empty text
  saved.types[0].entries.SetInts(1, {9});    // and 9, 0
  const std::vector<uint8_t> block = SaveBlock(saved);
  EXPECT_EQ(block[0], CHANGEABLE_DB_SAVE_TAG);
  EXPECT_EQ(saved.types[0].layoutCode, -2) << "saving sets the layout code";

  Database loaded;
  EXPECT_FALSE(LoadBlock(block, loaded));
  // An equal position shows that reader and writer agree on the layout; a step that read too
  // little would not raise the overrun flag.
  EXPECT_EQ(gSaveBuffer.position, int32_t(block.size())) << "the reader ends where the block ends";
  ASSERT_EQ(loaded.types.size(), 3u);
  for (size_t t = 0; t < 3; ++t) {
    EXPECT_EQ(loaded.types[t].itemKinds, game.types[t].itemKinds) << t;
    EXPECT_EQ(loaded.types[t].namingMode, game.types[t].namingMode) << t;
    EXPECT_EQ(loaded.types[t].entries.size(), game.types[t].entries.size()) << t;
  }
  EXPECT_EQ(loaded.types[0].entries.StringsOf(0), game.types[0].entries.StringsOf(0));
  EXPECT_EQ(loaded.types[0].entries.IntsOf(0), game.types[0].entries.IntsOf(0));
  EXPECT_EQ(loaded.types[0].entries.IntsOf(1), (std::vector<int32_t>{9, 0}));
  EXPECT_EQ(loaded.types[1].entries.StringsOf(0), std::vector<std::string>{""});
  EXPECT_EQ(loaded.types[1].entries.StringsOf(1), std::vector<std::string>{"剣"});
  ASSERT_EQ(loaded.definitions.size(), 3u) << "the definitions come from the game's .project";
  EXPECT_EQ(loaded.definitions[0].itemNames[1], "name");
}

TEST_F(ChangeableDbSaveTest, SaveOfAnOlderGameGainsTheNewTypeAndItemWithTheirDefaults) {
  // The game now has a fourth item in type 0 (default 42) and a type 2 of its own (defaults 0, 7).
  Database game;
  game.types = {test::MakeDatabaseType({1000, 2000, 1001, 1002}, 2), test::MakeDatabaseType({2000}, 1),
                test::MakeDatabaseType({2000, 1000}, 5)};
  // The last argument gives one default per item. The 1 and 2 for "i0" and "i1" must not replace
  // saved values; the 42 for "new" fills a cell that the save does not have.
  game.definitions = {test::MakeDatabaseTypeDef("a", {"i0", "s0", "i1", "new"}, {"x", "y"}, {1, 0, 2, 42}),
                      test::MakeDatabaseTypeDef("b", {"s"}, {"z"}),
                      test::MakeDatabaseTypeDef("c", {"s", "i"}, {"n0", "n1", "n2", "n3", "n4"}, {0, 7})};
  WriteGame(game);

  // The save was written before: type 0 had three items, type 2 did not exist.
  Database older;
  // Type 0 is saved with three entries although the game's file has two, so the test can tell
  // which of the two counts is kept.
  older.types = {test::MakeDatabaseType({1000, 2000, 1001}, 3), test::MakeDatabaseType({2000}, 1)};
  older.types[0].entries.SetInts(2, {5, 6});
  older.types[0].entries.SetStrings(2, {"kept"});
  const std::vector<uint8_t> block = SaveBlock(older);

  Database loaded;
  EXPECT_FALSE(LoadBlock(block, loaded));
  ASSERT_EQ(loaded.types.size(), 3u);
  const DatabaseType& t0 = loaded.types[0];
  EXPECT_EQ(t0.itemKinds, (std::vector<int32_t>{1000, 2000, 1001, 1002}));
  ASSERT_EQ(t0.entries.size(), 3u) << "the saved entries stay";
  EXPECT_EQ(t0.entries.IntCount(), 3) << "every entry holds a cell per integer item";
  // The saved 5 and 6 stay in integer cells 0 and 1, and kind 1002 adds cell 2 with the default
  // 42.
  EXPECT_EQ(t0.entries.IntsOf(2), (std::vector<int32_t>{5, 6, 42}));
  EXPECT_EQ(t0.entries.StringsOf(2), std::vector<std::string>{"kept"});
  EXPECT_EQ(loaded.ReadInt(0, 0, 3), 42);

  const DatabaseType& t2 = loaded.types[2];
  EXPECT_EQ(t2.itemKinds, (std::vector<int32_t>{2000, 1000}));
  ASSERT_EQ(t2.entries.size(), 1u) << "a new type starts with one entry";
  EXPECT_EQ(t2.entries.IntsOf(0), std::vector<int32_t>{7});
  EXPECT_EQ(t2.entries.StringsOf(0), std::vector<std::string>{""});
  // The game's file names five entries, but the new type starts with one, so the name list is cut
  // to match it.
  EXPECT_EQ(loaded.definitions[2].entryNames, std::vector<std::string>{"n0"});
}

// A saved item kind that names no cell, whatever number it is, gives way to the game's item with its
// default when the type is brought up to the game's layout.
TEST_F(ChangeableDbSaveTest, SavedKindsThatNameNoCellTakeTheGamesItems) {
  Database game;
  game.types = {test::MakeDatabaseType({1000, 2000}, 1)};
  game.definitions = {test::MakeDatabaseTypeDef("a", {"i", "s"}, {"x"}, {9, 0})};
  WriteGame(game);
  // The values sit at the edges of the kind ranges and of int32_t. INT32_MIN - 1000 and INT32_MIN
  // + 1000 - 2000 do not fit in an int32_t, so a kind has to be compared with the ranges before a
  // base is taken off it.
  for (const int32_t savedKind : {INT32_MIN, INT32_MIN + 1000, -1, 5, 3000, INT32_MAX}) {
    test::ByteWriter w;
    w.U8(CHANGEABLE_DB_SAVE_TAG).I32(1);
    // The numbers in order are the layout code, the naming mode, the item count, the kind and the
    // entry count. No cell bytes follow because the kind names no cell.
    w.I32(-2).I32(0).I32(1).I32(savedKind).I32(1);  // one item, one entry (no cells)
    Database loaded;
    EXPECT_FALSE(LoadBlock(w.Take(), loaded)) << savedKind;
    ASSERT_EQ(loaded.types.size(), 1u) << savedKind;
    // The game's kind 1000 replaces the saved item and 2000 is added after it. The one saved entry
    // stays and gets 9 and an empty text as its cells.
    EXPECT_EQ(loaded.types[0].itemKinds, (std::vector<int32_t>{1000, 2000})) << savedKind;
    ASSERT_EQ(loaded.types[0].entries.size(), 1u) << savedKind;
    EXPECT_EQ(loaded.types[0].entries.IntsOf(0), std::vector<int32_t>{9}) << savedKind;
    EXPECT_EQ(loaded.types[0].entries.StringsOf(0), std::vector<std::string>{""}) << savedKind;
  }
}

TEST_F(ChangeableDbSaveTest, SaveWithoutTypesLeavesTheDatabaseEmptyAndReadsReportTheTips) {
  WriteGame(GameDatabase());
  Database none;
  none.types.clear();
  const std::vector<uint8_t> block = SaveBlock(none);
  // One byte for the tag and four for the type count of 0.
  ASSERT_EQ(block.size(), 5u);

  // WriteGame has loaded three types into this global, so it is emptied first; otherwise types
  // left from the game's files could not be told from types added by the load.
  gChangeableDatabase = Database();
  EXPECT_FALSE(LoadBlock(block, gChangeableDatabase));
  EXPECT_TRUE(gChangeableDatabase.types.empty()) << "no reconciliation without saved types";
  // The capture starts after the load, so the two reports counted below come from the read and the
  // write. The read gives 0, and the write returns true although there is no cell to write to.
  test::RuntimeErrorCapture capture;
  EXPECT_EQ(gChangeableDatabase.ReadInt(0, 0, 0), 0);
  EXPECT_TRUE(gChangeableDatabase.WriteInt(0, 0, 0, 1));
  ASSERT_EQ(capture.Reports().size(), 2u);
  EXPECT_EQ(capture.Reports()[0].line1, "【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！");
}

TEST_F(ChangeableDbSaveTest, ProjectIsReadWithTheChangeableDatabasesOwnVersionAndEncoding) {
  // "BasicData/CDataBase" is an oldest-version file in the game's code page; a newer UTF-8 database read
  // after it must not change how its ".project" is read again for a save.
  Database game = GameDatabase();
  // A multibyte name is needed here: ASCII names have the same bytes in the code page and in
  // UTF-8, so they could not show a wrong encoding.
  game.definitions[1].itemNames = {"名前"};
  test::DatabaseFileOptions oldest;
  oldest.version = DATABASE_VERSION_OLDEST;
  oldest.container.utf8 = false;
  WriteGame(game, oldest);
  test::WriteDatabaseFiles(folder_, "BasicData/Other", game);
  Database other;
  ASSERT_TRUE(other.Load("BasicData/Other"));

  const std::vector<uint8_t> block = SaveBlock(game);
  Database loaded;
  EXPECT_FALSE(LoadBlock(block, loaded));
  ASSERT_EQ(loaded.definitions.size(), 3u);
  EXPECT_EQ(loaded.definitions[1].itemNames, std::vector<std::string>{"名前"});
  // This is the last item of a five-item type, so it also shows that the names before it were read
  // with the right sizes.
  EXPECT_EQ(loaded.definitions[0].itemNames[4], "memo");
}

TEST_F(ChangeableDbSaveTest, CodePageSavesHaveTheirTextsConverted) {
  Database game;
  game.types = {test::MakeDatabaseType({2000}, 1)};
  game.definitions = {test::MakeDatabaseTypeDef("t", {"s"}, {"e"})};
  WriteGame(game);
  // The block is built by hand because SaveBlock runs with the fixture's UTF-8 flag, while this
  // text has to be stored in the code page.
  test::ByteWriter w;
  w.U8(CHANGEABLE_DB_SAVE_TAG).I32(1);
  w.I32(-2).I32(0).I32(1).I32(2000).I32(1);
  test::WriteDataString(w, "ポーション", false);
  const std::vector<uint8_t> block = w.Take();

  const struct {
    int32_t textIsUtf8;
    int16_t version;
  } cases[] = {{0, SAVE_VERSION}, {0, 124}};
  for (const auto& c : cases) {
    Database loaded;
    // The flag and version are set after BeginRead, directly before the load, so the values of the
    // case are in force while the texts are converted. LoadBlock leaves no room for that step.
    gSaveBuffer.BeginRead(block);
    gSaveBuffer.textIsUtf8 = c.textIsUtf8;
    gSaveBuffer.saveVersion = c.version;
    LoadChangeableDbFromSave(loaded);
    EXPECT_FALSE(gSaveBuffer.overrun) << c.version;
    ASSERT_FALSE(loaded.types.empty()) << c.version;
    EXPECT_EQ(loaded.types[0].entries.StringsOf(0), std::vector<std::string>{"ポーション"}) << c.version;
  }
}

TEST_F(ChangeableDbSaveTest, ShortOrOversizedBlocksSetTheOverrunFlagWithoutHugeAllocations) {
  WriteGame(GameDatabase());
  Database saved = GameDatabase();
  const std::vector<uint8_t> block = SaveBlock(saved);
  // The loop stops one short of the full size, so each block lacks at least its last byte. At cut
  // 0 even the tag is missing.
  for (size_t cut = 0; cut < block.size(); ++cut) {
    Database loaded;
    EXPECT_TRUE(LoadBlock(std::vector<uint8_t>(block.begin(), block.begin() + std::ptrdiff_t(cut)), loaded))
        << "cut at " << cut;
    EXPECT_LE(loaded.types.size(), saved.types.size()) << "cut at " << cut;
  }

  // Counts that the bytes left cannot hold: types, items, entries, cells and a text.
  const struct {
    // The integers follow the tag: type count, layout code, naming mode, item count, kinds, entry
    // count and then cells. In "entry count", one type with one item of kind 1000 claims
    // 0x7FFFFFF0 entries. A text count of 0 is refused too, so even an empty text is stored with a
    // count of at least 1.
    const char* what;
    std::vector<int32_t> ints;
  } cases[] = {
      {"type count", {0x7FFFFFFF}},
      {"negative type count", {-1}},
      {"item count", {1, -2, 0, 0x40000000}},
      {"entry count", {1, -2, 0, 1, 1000, 0x7FFFFFF0}},
      {"entry count of a type without cells", {1, -2, 0, 0, 0x7FFFFFF0}},
      {"text count", {1, -2, 0, 1, 2000, 1, 0x7FFFFFFF}},
      {"zero text count", {1, -2, 0, 1, 2000, 1, 0}},
  };
  for (const auto& c : cases) {
    test::ByteWriter w;
    w.U8(CHANGEABLE_DB_SAVE_TAG);
    for (int32_t v : c.ints) w.I32(v);
    w.Fill(0, 16);  // so that only the count under test runs short
    Database loaded;
    EXPECT_TRUE(LoadBlock(w.Take(), loaded)) << c.what;
    // The type being read when the bytes run out is not kept, and here it is the first one.
    EXPECT_TRUE(loaded.types.empty()) << c.what;
  }
}

// Entries of types without cells take no bytes of the block: the block may hold DATABASE_MAX_EMPTY_ELEMENTS
// of them in all, so a few bytes per type cannot ask for that many entries again and again.
TEST_F(ChangeableDbSaveTest, EntriesWithoutCellsShareOneAllowancePerBlock) {
  WriteGame(GameDatabase());
  const struct {
    const char* name;
    std::vector<int32_t> entryCounts;
    bool overrun;
  } cases[] = {
      {"the whole allowance in one type", {100000}, false},
      {"two types that pass it together", {60000, 60000}, true},
      {"a later block has an allowance of its own", {50000, 50000}, false},
  };
  for (const auto& c : cases) {
    test::ByteWriter w;
    w.U8(CHANGEABLE_DB_SAVE_TAG).I32(int32_t(c.entryCounts.size()));
    // The counts add up over the types of a block: 60000 + 60000 passes the allowance, while 50000
    // + 50000 uses exactly as much as the single 100000. That last case runs after the one that
    // failed, so the count must start again with each block.
    for (const int32_t count : c.entryCounts) w.I32(-2).I32(0).I32(0).I32(count);
    Database loaded;
    EXPECT_EQ(LoadBlock(w.Take(), loaded), c.overrun) << c.name;
    ASSERT_FALSE(loaded.types.empty()) << c.name;
    // The first type was complete before the second passed the allowance, so it stays even when
    // the overrun flag is set.
    EXPECT_EQ(loaded.types[0].entries.size(), size_t(c.entryCounts[0])) << c.name;
  }
}

}  // namespace
