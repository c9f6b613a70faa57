/*
 * Checks how Database answers reads, writes, pointer requests and resizing, for valid places and
 * for places that do not exist. An item's kind leads to its cell: 1000 and up name integer cells
 * and 2000 and up string cells, counted from zero within the entry. MakeDatabase builds a small
 * database with one sound and one damaged type, and a table of AccessCase rows runs one operation
 * each against a new copy. Failed reads may leave three traces that are compared together: the
 * returned value, the report lines and the global gDatabaseRangeError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "messages/language_guard.h"
#include "state/error_report.h"
#include "support/runtime_error_capture.h"

namespace {

// The report texts are checked in Japanese, the catalogue's key language.
class DatabaseAccessTest : public ::testing::Test {
 protected:
  // Supplies the event location that the reports quote, which Loc() repeats in the expected texts.
  test::EventLocationStub location_;
  test::LanguageGuard japanese_{0};
};

std::string Loc() { return "@event"; }

// Type 0: items int (kind 1000), string (2000), int (1001), no cells (5); three entries; defaults 0/0/100/0.
// Type 1: a damaged type whose second integer item names cell 5 of entries that hold two.
Database MakeDatabase(int32_t kind) {
  // Integer cells hold 10 + e and 20 + e, so a result names both its entry and its cell: item 2 of
  // entry 1 has kind 1001, which is integer cell 1, and reads 21.
  Database db;
  db.kind = kind;
  db.types.push_back(test::MakeDatabaseType({1000, 2000, 1001, 5}, 3));
  for (int e = 0; e < 3; ++e) {
    db.types[0].entries.SetInts(size_t(e), {10 + e, 20 + e});
    db.types[0].entries.SetStrings(size_t(e), {"s" + std::to_string(e)});
  }
  // Kind 1005 passes as an integer item, but cell 5 does not exist in the entry. Item 1 is
  // therefore within the item count and still has to be refused when its cell is looked up.
  db.types.push_back(test::MakeDatabaseType({1000, 1005}, 1));
  db.types[1].entries.SetInts(0, {7});
  // Only three defaults are given for four items; the 100 of item 2 is the one that tells a
  // default from a plain zero.
  db.definitions.push_back(
      test::MakeDatabaseTypeDef("T0", {"a", "b", "c", "d"}, {"e0", "e1", "e2"}, {0, 0, 100}));
  db.definitions.push_back(test::MakeDatabaseTypeDef("T1", {"a", "b"}, {"x"}));
  return db;
}

// One row of the access table. The operation turns its integer, string or bool into text so that
// all kinds of access fit one table, and an empty reports list also means that the range flag must
// stay 0.
struct AccessCase {
  const char* what;
  int32_t dbKind;
  std::function<std::string(Database&)> op;  // the result as text
  std::string result;
  std::vector<std::string> reports;  // "line1 | line2 | line3"
};

// The third report line is empty, so the joined text ends with the separator. EntryError has the
// same shape.
std::string TypeError(const char* db, int type) {
  return std::string("【") + db + "】エラー：存在しないタイプ番号 " + std::to_string(type) +
         " を読みに行っています | " + Loc() + " | ";
}
std::string EntryError(const char* db, int type, int entry) {
  return std::string("【") + db + "】エラー：タイプ " + std::to_string(type) + " に存在しないデータ番号 " +
         std::to_string(entry) + " を読みに行っています | " + Loc() + " | ";
}
// Here the location is the third line, not the second. Max is the number of items in the type, not
// of cells: 4 for type 0, although its entries have only two integer cells and one string cell.
std::string ItemError(const char* db, int type, int entry, int item, int max) {
  return std::string("エラー：存在しない内容番号を読みに行っています | 【") + db + "】タイプ " +
         std::to_string(type) + " データ番号" + std::to_string(entry) + " 項目" + std::to_string(item) +
         "(Max" + std::to_string(max) + "種) | " + Loc();
}

// Builds the operation without running it. The arguments are captured by value because the row is
// executed later, on a database that does not exist yet.
auto ReadInt(int t, int e, int i) {
  return [=](Database& db) { return std::to_string(db.ReadInt(t, e, i)); };
}
auto ReadText(int t, int e, int i) {
  return [=](Database& db) { return db.ReadString(t, e, i); };
}
auto WriteInt(int t, int e, int i, int v) {
  return [=](Database& db) { return std::string(db.WriteInt(t, e, i, v) ? "true" : "false"); };
}
// Only the pointer is captured, so the text must outlive the table; string literals do.
auto WriteText(int t, int e, int i, const char* v) {
  return [=](Database& db) { return std::string(db.WriteString(t, e, i, v) ? "true" : "false"); };
}

TEST_F(DatabaseAccessTest, ReadsAndWritesAnswerAndReportAsSpecified) {
  const int U = DATABASE_KIND_USER, C = DATABASE_KIND_CHANGEABLE, S = DATABASE_KIND_SYSTEM;
  // Type 0 has entries 0 to 2 and items 0 to 3. An integer read past the last entry gives the
  // item's default in both kinds of database, but only the user database reports it. A text read
  // there gives the error text in the user database and the default in the changeable one,
  // provided the item is a string. Reading an existing item as the wrong class is silent.
  const std::vector<AccessCase> cases = {
      {"integer cell", U, ReadInt(0, 1, 2), "21", {}},
      {"string cell", U, ReadText(0, 2, 1), "s2", {}},
      {"type past the end", U, ReadInt(5, 0, 0), "0", {TypeError("ユーザDB", 5)}},
      {"negative type, text", S, ReadText(-1, 0, 1), "<<ERROR>>", {TypeError("システムDB", -1)}},
      {"user entry past the end gives the default",
       U,
       ReadInt(0, 7, 2),
       "100",
       {EntryError("ユーザDB", 0, 7)}},
      {"user entry past the end, text", U, ReadText(0, 7, 1), "<<ERROR>>", {EntryError("ユーザDB", 0, 7)}},
      {"changeable entry past the end: default, no report", C, ReadInt(0, 3, 2), "100", {}},
      {"changeable entry past the end, string item", C, ReadText(0, 3, 1), "", {}},
      {"changeable entry past the end, integer item as text", C, ReadText(0, 3, 0), "<<ERROR>>", {}},
      {"changeable entry past the end, missing item", C, ReadText(0, 3, 9), "<<ERROR>>", {}},
      {"item past the end", U, ReadInt(0, 1, 9), "0", {ItemError("ユーザDB", 0, 1, 9, 4)}},
      {"negative item, text", C, ReadText(0, 1, -1), "<<ERROR>>", {ItemError("可変DB", 0, 1, -1, 4)}},
      {"string item read as integer", U, ReadInt(0, 1, 1), "0", {}},
      {"item without cells", U, ReadInt(0, 1, 3), "0", {}},
      {"integer item read as text", U, ReadText(0, 1, 0), "<<ERROR>>", {}},
      {"kind naming a cell the entry lacks", U, ReadInt(1, 0, 1), "0", {ItemError("ユーザDB", 1, 0, 1, 2)}},
      {"write integer", U, WriteInt(0, 0, 2, 5), "true", {}},
      {"write text", U, WriteText(0, 0, 1, "x"), "true", {}},
      {"write to a string item as integer", U, WriteInt(0, 0, 1, 5), "false", {}},
      {"write text to an integer item", U, WriteText(0, 0, 0, "x"), "false", {}},
      // Writes refuse places outside the type without a report or the range flag: the caller reports.
      {"write to a missing type", U, WriteInt(9, 0, 0, 5), "false", {}},
      {"write text to a negative type", C, WriteText(-1, 0, 1, "x"), "false", {}},
      {"write past the end of a changeable type", C, WriteInt(0, 3, 0, 5), "false", {}},
      {"write with a negative entry", S, WriteText(0, -2, 1, "x"), "false", {}},
      {"write past the end of a user type", U, WriteText(0, 3, 1, "x"), "false", {}},
      {"write to a missing item", U, WriteInt(0, 0, 4, 5), "false", {}},
      {"write text to a negative item", S, WriteText(0, 0, -1, "x"), "false", {}},
      {"write to a cell the entry lacks", U, WriteInt(1, 0, 1, 5), "false", {}},
  };
  for (const AccessCase& c : cases) {
    // Writes change the cells, so each row needs its own database to stay independent of the order
    // of the table.
    Database db = MakeDatabase(c.dbKind);
    test::RuntimeErrorCapture capture;
    // The accesses set this global but do not clear it, so a flag raised by one row would
    // otherwise be blamed on the next.
    gDatabaseRangeError = 0;
    EXPECT_EQ(c.op(db), c.result) << c.what;
    EXPECT_EQ(capture.Lines(), c.reports) << c.what;
    EXPECT_EQ(gDatabaseRangeError, c.reports.empty() ? 0 : 1) << c.what;
    for (const RuntimeErrorRecord& r : capture.Reports()) EXPECT_TRUE(r.flushSaves) << c.what;
  }
  gDatabaseRangeError = 0;
}

// Reads a written value back straight from the entries, which proves that the right cell changed
// and not merely that reading and writing agree. Item 2 maps to integer cell 1 and item 1 to
// string cell 0.
TEST_F(DatabaseAccessTest, WritesLandInTheCellTheKindNames) {
  Database db = MakeDatabase(DATABASE_KIND_USER);
  ASSERT_TRUE(db.WriteInt(0, 2, 2, -8));
  ASSERT_TRUE(db.WriteString(0, 2, 1, "new"));
  EXPECT_EQ(db.types[0].entries.Ints(2)[1], -8);
  EXPECT_EQ(db.types[0].entries.Strings(2)[0], "new");
  std::string copy = "old";
  // The optional last argument receives the same text as the return value and replaces what it
  // held.
  EXPECT_EQ(db.ReadString(0, 2, 1, &copy), "new");
  EXPECT_EQ(copy, "new");
  EXPECT_EQ(db.GetIntCellPointer(0, 2, 2), &db.types[0].entries.Ints(2)[1]);
  EXPECT_EQ(db.GetStringCellPointer(0, 2, 1), &db.types[0].entries.Strings(2)[0]);
  // In order: a string item, an entry past the end, an item without cells, a cell the entry lacks,
  // a missing type and a negative entry. Callers must be ready for null in each case.
  for (auto [t, e, i] : {std::tuple{0, 2, 1}, {0, 3, 0}, {0, 0, 3}, {1, 0, 1}, {2, 0, 0}, {0, -1, 0}}) {
    EXPECT_EQ(db.GetIntCellPointer(t, e, i), nullptr) << t << "/" << e << "/" << i;
  }
  for (auto [t, e, i] : {std::tuple{0, 2, 0}, {0, 3, 1}, {0, 0, 3}, {0, 0, 9}, {2, 0, 1}, {0, -1, 1}}) {
    EXPECT_EQ(db.GetStringCellPointer(t, e, i), nullptr) << t << "/" << e << "/" << i;
  }
}

TEST_F(DatabaseAccessTest, ChangeableDatabaseWithoutTypesReportsTheTipsLines) {
  Database db;  // kind 1, no types: a loaded save without a changeable database
  const std::string tips =
      "【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！ | "
      "※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには可変DBが保存されません | " +
      Loc();
  test::RuntimeErrorCapture capture;
  EXPECT_EQ(db.ReadInt(0, 0, 0), 0);
  EXPECT_EQ(db.ReadString(0, 0, 0), "<<ERROR>>");
  // Writes answer true here although there is no type to write to, so true alone does not prove
  // that a cell changed. They also report, unlike the refused writes in the table above.
  EXPECT_TRUE(db.WriteInt(0, 0, 0, 1));
  EXPECT_TRUE(db.WriteString(0, 0, 0, "x"));
  EXPECT_EQ(capture.Lines(), std::vector<std::string>(4, tips));
  EXPECT_EQ(gDatabaseRangeError, 1);
  gDatabaseRangeError = 0;
}

TEST_F(DatabaseAccessTest, CountsAndEntryResizing) {
  Database db = MakeDatabase(DATABASE_KIND_USER);
  EXPECT_EQ(db.GetEntryCount(0), 3);
  // A missing type gives -1 entries but 0 items, so the two counts need different checks.
  EXPECT_EQ(db.GetEntryCount(2), -1);
  EXPECT_EQ(db.GetItemCount(0), 4);
  EXPECT_EQ(db.GetItemCount(-1), 0);

  // The defaults change before growing, so new entries read 7 and 0 while the three old ones keep
  // 10 + e and 20 + e. Existing cells are not reset by a resize.
  db.definitions[0].itemDefaults = {7, 0, 0, 0};
  db.SetEntryCount(0, 10);
  ASSERT_EQ(db.GetEntryCount(0), 10);
  for (int e = 0; e < 10; ++e) {
    EXPECT_EQ(db.ReadInt(0, e, 0), e < 3 ? 10 + e : 7) << e;
    EXPECT_EQ(db.ReadInt(0, e, 2), e < 3 ? 20 + e : 0) << e;
    EXPECT_EQ(db.ReadString(0, e, 1), e < 3 ? "s" + std::to_string(e) : "") << e;
  }
  ASSERT_EQ(db.definitions[0].entryNames.size(), 10u);
  EXPECT_EQ(db.definitions[0].entryNames[2], "e2");
  EXPECT_EQ(db.definitions[0].entryNames[3], "");

  db.SetEntryCount(0, 2);
  EXPECT_EQ(db.GetEntryCount(0), 2);
  EXPECT_EQ(db.definitions[0].entryNames.size(), 2u);

  // Growing appends one name per new entry to the names the definition holds, whatever their number;
  // shrinking cuts them to the count.
  db.definitions[0].entryNames = {"only"};
  // Growing from 2 to 5 adds three names to the single one, giving four names for five entries.
  // The name list can thus differ in length from the entries, and an entry number must be checked
  // against it before use.
  db.SetEntryCount(0, 5);
  EXPECT_EQ(db.definitions[0].entryNames, (std::vector<std::string>{"only", "", "", ""}));
  db.definitions[0].entryNames.assign(9, "n");
  db.SetEntryCount(0, 7);
  std::vector<std::string> grown(9, "n");
  grown.resize(11);
  EXPECT_EQ(db.definitions[0].entryNames, grown) << "nine names and two new ones";
  db.SetEntryCount(0, 3);
  EXPECT_EQ(db.definitions[0].entryNames.size(), 3u);

  test::RuntimeErrorCapture capture;
  // A missing type is reported and no type is created for it.
  db.SetEntryCount(4, 3);
  EXPECT_EQ(capture.Lines(),
            std::vector<std::string>{
                "このDBにタイプ4は存在しません、対象DBを間違えていないかご確認下さい | " + Loc() + " | "});
  EXPECT_EQ(db.types.size(), 2u);
}

}  // namespace
