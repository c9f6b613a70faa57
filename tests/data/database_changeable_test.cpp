/*
 * Checks the operations that change entries and items of the global gChangeableDatabase: resetting
 * an entry, inserting entries and extending the items of a type. The fixture fills the global with
 * twelve equal types whose stored cells differ from their defaults, so a reset or new cell can be
 * told from an old one. Expected values follow from the item kinds, which name the cell, and from
 * the definitions, which hold the default of each item.
 */
#include "data/database_changeable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "messages/language_guard.h"
#include "state/error_report.h"
#include "support/runtime_error_capture.h"

namespace {

class ChangeableDatabaseTest : public ::testing::Test {
 protected:
  // The database is global, so it is rebuilt here and emptied in the destructor. Item 2 lives in
  // integer cell 1 and has the default 50, against a stored 2; item 3 is given no default and
  // falls back to 0.
  ChangeableDatabaseTest() {
    gChangeableDatabase = Database();
    for (int t = 0; t < 12; ++t) {
      DatabaseType type = test::MakeDatabaseType({1000, 2000, 1001, 1002}, 10);
      for (size_t e = 0; e < type.entries.size(); ++e) {
        type.entries.SetInts(e, {1, 2, 3});
        type.entries.SetStrings(e, {"text"});
      }
      gChangeableDatabase.types.push_back(type);
      gChangeableDatabase.definitions.push_back(
          test::MakeDatabaseTypeDef("t", {"a", "b", "c", "d"}, {}, {0, 0, 50}));
    }
  }
  ~ChangeableDatabaseTest() override { gChangeableDatabase = Database(); }
  test::LanguageGuard japanese_{0};
  test::EventLocationStub location_;
};

TEST_F(ChangeableDatabaseTest, ResetSetsCellsToTheirDefaults) {
  // Entry 4 goes from {1, 2, 3} to {0, 50, 0}, and its neighbour must stay as it was.
  ResetChangeableDbEntry(0, 4);
  const DatabaseEntries& entries = gChangeableDatabase.types[0].entries;
  EXPECT_EQ(entries.IntsOf(4), (std::vector<int32_t>{0, 50, 0}));
  EXPECT_EQ(entries.StringsOf(4), std::vector<std::string>{""});
  EXPECT_EQ(gChangeableDatabase.types[0].entries.IntsOf(3), (std::vector<int32_t>{1, 2, 3}));

  const std::string loc = "@event";
  // Type and entry are checked separately, so type 40 with entry -3 gives two reports, the type
  // first. An entry past the end and a negative type are ignored without a report.
  const struct {
    int32_t type, entry;
    std::vector<std::string> reports;
  } cases[] = {
      {40, 0, {"DB初期化:初期化しようとしたタイプ番号40がありません | " + loc + " | "}},
      {40,
       -3,
       {"DB初期化:初期化しようとしたタイプ番号40がありません | " + loc + " | ",
        "DB初期化:初期化しようとしたデータ番号 -3 はマイナスです | " + loc + " | "}},
      {1, -3, {"DB初期化:初期化しようとしたデータ番号 -3 はマイナスです | " + loc + " | "}},
      {1, 99, {}},
      {-1, 0, {}},
  };
  for (const auto& c : cases) {
    test::RuntimeErrorCapture capture;
    ResetChangeableDbEntry(c.type, c.entry);
    EXPECT_EQ(capture.Lines(), c.reports) << c.type << "/" << c.entry;
  }
}

// The cap is 10000 entries, measured from the larger of the current count and the position: 10
// entries with position 20 and count 3 end at 23, while position 9999 and count 2 would reach
// 10001. A refused insertion must leave the count alone, so the check has to come before the type
// grows to the position.
TEST_F(ChangeableDatabaseTest, InsertionIsCappedAndFillsDefaults) {
  const struct {
    int32_t startCount, type, position, count;
    bool ok;
    int32_t endCount;
    const char* what;
  } cases[] = {
      {9998, 0, 2, 5, false, 9998, "10003 entries would pass the cap"},
      {9998, 0, 2, 2, true, 10000, "exactly the cap"},
      {10, 0, 20, 3, true, 23, "grows to the position first"},
      {10, 0, 9999, 2, false, 10, "a large position must not pass the cap"},
      {10, 0, 9990, 10, true, 10000, "a large position up to the cap"},
      {10, 0, -1, 1, false, 10, "negative position"},
      {10, 0, 0, -1, false, 10, "negative count"},
      {10, 0, 0, 0, true, 10, "nothing inserted"},
  };
  for (const auto& c : cases) {
    // The rows share type 0, so each one first undoes the size left by the row before.
    gChangeableDatabase.SetEntryCount(c.type, c.startCount);
    EXPECT_EQ(InsertChangeableDbEntries(c.type, c.position, c.count), c.ok) << c.what;
    EXPECT_EQ(gChangeableDatabase.GetEntryCount(c.type), c.endCount) << c.what;
  }
  gChangeableDatabase.SetEntryCount(1, 4);
  ASSERT_TRUE(InsertChangeableDbEntries(1, 1, 2));
  std::vector<int32_t> firstCells;
  const DatabaseEntries& entries = gChangeableDatabase.types[1].entries;
  // Integer cell 1 belongs to item 2, whose default 50 marks the inserted entries among the old
  // 2s. Two entries at position 1 leave entry 0 in place and move the other three behind them.
  for (size_t e = 0; e < entries.size(); ++e) firstCells.push_back(entries.Ints(e)[1]);
  EXPECT_EQ(firstCells, (std::vector<int32_t>{2, 50, 50, 2, 2, 2}));
  EXPECT_EQ(gChangeableDatabase.types[1].entries.StringsOf(1), std::vector<std::string>{""});

  test::RuntimeErrorCapture capture;
  EXPECT_FALSE(InsertChangeableDbEntries(30, 0, 1));
  EXPECT_EQ(capture.Reports().size(), 1u) << "the missing type is reported by the resize";
}

TEST_F(ChangeableDatabaseTest, ResetAndInsertGiveDefaultsToItemsNumberedBelowTheCellCount) {
  // Items: integer, no cells, integer: two cells, so item 2 lies past the items that reset and insertion
  // give their defaults to; growing the type gives every integer item its default.
  Database& db = gChangeableDatabase;
  db.types[2] = test::MakeDatabaseType({1000, 7, 1001}, 3);
  for (size_t e = 0; e < db.types[2].entries.size(); ++e) db.types[2].entries.SetInts(e, {1, 2});
  db.definitions[2] = test::MakeDatabaseTypeDef("t", {"a", "b", "c"}, {}, {4, 5, 6});
  // Two integer cells limit the reset to items 0 and 1. Item 1 has no cell, and the cell of item 2
  // is cleared to 0 instead of getting its default 6.
  ResetChangeableDbEntry(2, 1);
  EXPECT_EQ(db.types[2].entries.IntsOf(1), (std::vector<int32_t>{4, 0})) << "reset";
  ASSERT_TRUE(InsertChangeableDbEntries(2, 0, 1));
  EXPECT_EQ(db.types[2].entries.IntsOf(0), (std::vector<int32_t>{4, 0})) << "inserted";
  // The insertion made four entries, so only entry 4 is new here.
  db.SetEntryCount(2, 5);
  EXPECT_EQ(db.types[2].entries.IntsOf(4), (std::vector<int32_t>{4, 6})) << "grown";
  EXPECT_EQ(db.types[2].entries.IntsOf(2), (std::vector<int32_t>{4, 0})) << "the reset entry, moved by one";
}

TEST_F(ChangeableDatabaseTest, ExtendItemsKeepsCellsOnlyWhereTheClassStayed) {
  // Saved items: int, string, int, int. The game now has: int, int (was string), string (was int), int, and
  // two new items (string, int).
  gChangeableDatabase.types[0].entries.SetInts(0, {11, 33, 44});
  gChangeableDatabase.types[0].entries.SetStrings(0, {"kept?"});
  // The class list uses 1 for integer and 2 for string, and cells are numbered anew within each
  // class. Items 0 and 3 stay integers and keep 11 and 44. Item 1 turns from string to integer and
  // takes its default 7, item 2 turns from integer to string and loses 33 for an empty text, and
  // the new item 5 starts with 9.
  gChangeableDatabase.ExtendItems(0, {1, 1, 2, 1, 2, 1}, 6, {0, 7, 0, 0, 0, 9});
  const DatabaseType& t = gChangeableDatabase.types[0];
  EXPECT_EQ(t.itemKinds, (std::vector<int32_t>{1000, 1001, 2000, 1002, 2001, 1003}));
  EXPECT_EQ(t.entries.IntsOf(0), (std::vector<int32_t>{11, 7, 44, 9}));
  EXPECT_EQ(t.entries.StringsOf(0), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(gChangeableDatabase.ReadInt(0, 0, 3), 44);
  EXPECT_EQ(gChangeableDatabase.ReadString(0, 0, 2), "");
  // Names and defaults must grow with the kinds, since they are looked up by the same item number.
  EXPECT_EQ(gChangeableDatabase.definitions[0].itemNames.size(), 6u);
  EXPECT_EQ(gChangeableDatabase.definitions[0].itemDefaults.size(), 6u);
}

}  // namespace
