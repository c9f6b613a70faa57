/*
 * Exports database entries to CSV and reads them back, checking the exact bytes written, the cells
 * each import leaves and the row count it returns. Most tests fill a small database whose one type
 * has an integer, a string and an item without cells, run ExportCsv or ImportCsv in a temporary
 * game folder, and compare the cells as number and text pairs. Imports are often run twice, first
 * dry and then for real, because both must return the same count while only the second may write.
 * The last test checks the number parser on its own and needs no folder.
 */
#include "data/database_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "files/text_conversion.h"
#include "messages/language_guard.h"
#include "messages/locale_names.h"
#include "state/error_report.h"
#include "support/quit_signal_scope.h"
#include "support/runtime_error_capture.h"

namespace {

// Members are built in the order declared and destroyed in reverse, so folder_ has to stay ahead
// of scope_, which is constructed from it.
class DatabaseCsvTest : public ::testing::Test {
 protected:
  test::EventLocationStub location_;
  test::LanguageGuard japanese_{0};
  test::TempGameFolder folder_;
  test::DatabaseFolderScope scope_{folder_};
};

// A user database with one type: an integer item "HP", a string item "Name" and an item without cells.
Database HpNameDatabase(int32_t entries) {
  Database db;
  db.kind = DATABASE_KIND_USER;
  // Kind 7 gives the third item no cell, which lets the export show that such an item still has a
  // header name but no field in the rows.
  db.types.push_back(test::MakeDatabaseType({1000, 2000, 7}, entries));
  db.definitions.push_back(test::MakeDatabaseTypeDef("Hero", {"HP", "Name", "none"}, {}));
  return db;
}

// Flattens item 0 and item 1 of each entry of type 0 into pairs, so that whole databases can be
// compared with one EXPECT_EQ. It fits only databases laid out as in HpNameDatabase.
std::vector<std::pair<int32_t, std::string>> Cells(Database& db) {
  std::vector<std::pair<int32_t, std::string>> cells;
  for (int32_t e = 0; e < db.GetEntryCount(0); ++e)
    cells.push_back({db.ReadInt(0, e, 0), db.ReadString(0, e, 1)});
  return cells;
}

TEST_F(DatabaseCsvTest, ExportWritesTheDocumentedForm) {
  Database db = HpNameDatabase(2);
  db.WriteInt(0, 0, 0, 120);
  db.WriteString(0, 0, 1, "Bob");
  db.WriteInt(0, 1, 0, -5);
  db.WriteString(0, 1, 1, "Al");
  ASSERT_TRUE(db.ExportCsv("out.csv", 0, 0, 2));
  // The file starts with a UTF-8 byte order mark, and each line ends with a comma and CRLF. The
  // header has three names but a row only two fields, as "none" has no cell. Numbers stand bare,
  // texts in quotes.
  EXPECT_EQ(folder_.ReadFile("out.csv"),
            "\xEF\xBB\xBF\"HP\",\"Name\",\"none\",\r\n120,\"Bob\",\r\n-5,\"Al\",\r\n");

  Database target = HpNameDatabase(12);
  // Reads two rows into entries 10 and 11; the last argument, false, makes it a dry run that only
  // counts.
  EXPECT_EQ(target.ImportCsv("out.csv", 0, 10, 2, false), 2);
  Database untouched = HpNameDatabase(12);
  EXPECT_EQ(Cells(target), Cells(untouched)) << "a dry run writes nothing";
  EXPECT_EQ(target.ImportCsv("out.csv", 0, 10, 2, true), 2);
  EXPECT_EQ(target.ReadInt(0, 10, 0), 120);
  EXPECT_EQ(target.ReadString(0, 10, 1), "Bob");
  EXPECT_EQ(target.ReadInt(0, 11, 0), -5);
  EXPECT_EQ(target.ReadString(0, 11, 1), "Al");
  // Entry 9 lies just before the first target entry, so a start that is off by one would show
  // here.
  EXPECT_EQ(target.ReadInt(0, 9, 0), 0);
}

TEST_F(DatabaseCsvTest, ImportCases) {
  // The same word as in the expected cells, but in the code page of the current language, which
  // japanese_ sets. A file without a byte order mark is read in that code page, and the cell must
  // come out as UTF-8.
  const std::string cp932 = Utf8ToCodePage("ポーション", CurrentLocaleName());
  using CellList = std::vector<std::pair<int32_t, std::string>>;
  // Five untouched entries, matching the HpNameDatabase(5) that each case starts from.
  const CellList blank(5, {0, ""});
  // Some results are easy to misjudge. Inside quotes a bare LF becomes CRLF and a lone CR is
  // dropped. In the compiled sequence case the quote before z is part of the text although it is
  // not doubled. With the header "H\nP", the leftover P", is read as a row giving 0 and an empty
  // text, so 5 and "x" land in entry 1. A header without LF counts as one row but changes no cell.
  const struct {
    const char* what;
    std::string file;
    // The most rows to take. 10 is more than any of these files holds, so the end of the file
    // stops the import; 3 and 0 test the limit itself, and 0 still lets one row through.
    int32_t count;
    int32_t rows;    // in the dry run and in the real run alike
    CellList cells;  // entries 0-4 after the real run
  } cases[] = {
      {"doubled quotes", "h\n1,\"a\"\"b\",\n", 10, 1, {{1, "a\"b"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"line break inside quotes",
       "h\r\n1,\"x\ny\",\r\n",
       10,
       1,
       {{1, "x\r\ny"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"lone CR inside quotes", "h\n1,\"x\ry\",\n", 10, 1, {{1, "xy"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"unquoted fields",
       "h\n1x2,abc,\n -7,\"q\",\n",
       10,
       2,
       {{1, "abc"}, {-7, "q"}, {0, ""}, {0, ""}, {0, ""}}},
      {"count below the rows",
       "h\n1,\"a\",\n2,\"b\",\n3,\"c\",\n4,\"d\",\n5,\"e\",\n",
       3,
       3,
       {{1, "a"}, {2, "b"}, {3, "c"}, {0, ""}, {0, ""}}},
      {"count 0 still takes one row",
       "h\n1,\"a\",\n2,\"b\",\n",
       0,
       1,
       {{1, "a"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"last line without LF",
       "h\n1,\"a\",\n2,\"b\"",
       10,
       2,
       {{1, "a"}, {2, "b"}, {0, ""}, {0, ""}, {0, ""}}},
      {"last unquoted field without LF is kept",
       "h\n1,\"a\",\n3,tail",
       10,
       2,
       {{1, "a"}, {3, "tail"}, {0, ""}, {0, ""}, {0, ""}}},
      {"one unquoted field and no LF", "h\n7", 10, 1, {{7, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"empty file", "", 10, 0, blank},
      {"header only", "\"HP\",\"Name\",\r\n", 10, 0, blank},
      {"header without LF", "\"HP\",\"Name\",", 10, 1, blank},
      // The header ends at the first LF even inside quotes: the rest of the name is a row of its own.
      {"header name holding a quoted line break",
       "\"H\nP\",\n5,\"x\",\n",
       10,
       2,
       {{0, ""}, {5, "x"}, {0, ""}, {0, ""}, {0, ""}}},
      {"quoted header line break after a BOM",
       "\xEF\xBB\xBF\"HP\",\"Na\r\nme\",\r\n7,\"y\",\r\n",
       10,
       2,
       {{0, ""}, {7, "y"}, {0, ""}, {0, ""}, {0, ""}}},
      {"the game's code page",
       "h\n1,\"" + cp932 + "\",\n",
       10,
       1,
       {{1, "ポーション"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"BOM and UTF-8",
       "\xEF\xBB\xBFh\n1,\"ポーション\",\n",
       10,
       1,
       {{1, "ポーション"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"compiled sequence copied whole",
       "h\n1,\"\x01\x03,\"z\",\n",
       10,
       1,
       {{1, "\x01\x03,\"z"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}},
      {"fields past the items are skipped",
       "h\n1,\"a\",9,\"x\",8,\n2,\"b\",\n",
       10,
       2,
       {{1, "a"}, {2, "b"}, {0, ""}, {0, ""}, {0, ""}}},
  };
  for (const auto& c : cases) {
    folder_.WriteFile("in.csv", c.file);
    // Both runs share one database, made anew for each case: the blank check in between proves
    // that the dry run wrote nothing, and the real run then starts from untouched entries.
    Database db = HpNameDatabase(5);
    test::RuntimeErrorCapture capture;
    EXPECT_EQ(db.ImportCsv("in.csv", 0, 0, c.count, false), c.rows) << c.what << " (dry run)";
    EXPECT_EQ(Cells(db), blank) << c.what << " (dry run)";
    EXPECT_EQ(db.ImportCsv("in.csv", 0, 0, c.count, true), c.rows) << c.what;
    EXPECT_EQ(Cells(db), c.cells) << c.what;
    // Odd input is no error here: even an empty file gives 0 rows without a report, unlike a
    // missing file.
    EXPECT_TRUE(capture.Reports().empty()) << c.what;
  }
}

TEST_F(DatabaseCsvTest, ExportThenImportKeepsQuotesCommasAndLineBreaks) {
  // Line breaks are written as CRLF on purpose. A bare LF would come back as CRLF, as ImportCases
  // shows, and the comparison at the end would fail.
  const std::vector<std::string> texts = {
      "plain", "say \"hi\"",     "a,b,,c",      "line1\r\nline2",        "\"", ",", "\r\n",
      "",      "ends with \"\"", "\x01\x03\"x", "日本語,\"混在\"\r\n行",
  };
  Database db = HpNameDatabase(int32_t(texts.size()));
  // A quote and a comma in the item names check that the header is escaped and skipped as a whole,
  // without shifting the first row.
  db.definitions[0].itemNames = {"H\"P", "Na,me", "x"};
  for (size_t e = 0; e < texts.size(); ++e) {
    // Gives each entry its own number, from -3000 for entry 0 through 0 for entry 3 to 7000 for
    // entry 10, so swapped rows and lost signs show up.
    db.WriteInt(0, int32_t(e), 0, int32_t(e) * 1000 - 3000);
    db.WriteString(0, int32_t(e), 1, texts[e]);
  }
  ASSERT_TRUE(db.ExportCsv("sub.csv", 0, 0, int32_t(texts.size())));
  Database copy = HpNameDatabase(int32_t(texts.size()));
  const int32_t n = int32_t(texts.size());
  // Asks for five rows more than were exported; the result must be the 11 rows read, not the count
  // asked for.
  EXPECT_EQ(copy.ImportCsv("sub.csv", 0, 0, n + 5, false), n);
  EXPECT_EQ(copy.ImportCsv("sub.csv", 0, 0, n + 5, true), n);
  EXPECT_EQ(Cells(copy), Cells(db));
}

TEST_F(DatabaseCsvTest, MissingAndUnwritableFiles) {
  Database db = HpNameDatabase(1);
  test::RuntimeErrorCapture capture;
  // A missing file gives 0 rows and one report, even in a real run.
  EXPECT_EQ(db.ImportCsv("nothing.csv", 0, 0, 5, true), 0);
  EXPECT_EQ(capture.Lines(),
            std::vector<std::string>{"読み込みエラー | データファイル nothing.csv がありません | @event"});
  // The export fails without creating the folders in its path.
  EXPECT_FALSE(db.ExportCsv("no/such/folder/out.csv", 0, 0, 1));
  EXPECT_FALSE(folder_.Exists("no"));

  Database changeable = HpNameDatabase(2);
  changeable.kind = DATABASE_KIND_CHANGEABLE;
  // The type holds two entries, yet the export writes 10000 rows: the count is cut to the most a
  // type can have, not to the entries present.
  ASSERT_TRUE(changeable.ExportCsv("huge.csv", 0, 0, INT32_MAX));
  const std::string text = folder_.ReadFile("huge.csv");
  size_t lines = 0;
  // Counts line ends, stepping over both bytes of each CRLF. No cell here holds a line break, so
  // each one found ends a line.
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 10001u) << "the header and rows up to the most entries a type can have";
}

// A quit signal ends the run: an import stops after the row it is in, an export writes no file.
TEST_F(DatabaseCsvTest, AQuitSignalStopsAtTheNextRow) {
  folder_.WriteFile("five.csv", "h\n1,\"a\",\n2,\"b\",\n3,\"c\",\n4,\"d\",\n5,\"e\",\n");
  Database db = HpNameDatabase(5);
  test::QuitSignalScope signal;
  test::QuitSignalScope::Raise();
  // The result is 1 and not 0 because the row in progress is finished before the signal takes
  // effect; the dry run stops at the same place.
  EXPECT_EQ(db.ImportCsv("five.csv", 0, 0, 5, false), 1);
  EXPECT_EQ(db.ImportCsv("five.csv", 0, 0, 5, true), 1);
  const std::vector<std::pair<int32_t, std::string>> firstRow = {
      {1, "a"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}};
  EXPECT_EQ(Cells(db), firstRow);
  EXPECT_FALSE(db.ExportCsv("out.csv", 0, 0, 5));
  EXPECT_FALSE(folder_.Exists("out.csv"));
}

// Leading spaces and tabs are skipped, one sign is accepted, and reading stops at the first
// character that is no digit, so "1x2" gives 1, as in the unquoted import case. Text without a
// leading number gives 0, and values out of range are clamped to the int32_t limits.
TEST(LeadingDecimalNumberTest, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"", 0},
               {"12", 12},
               {"  -5x", -5},
               {"+7", 7},
               {"x1", 0},
               {"-", 0},
               {"99999999999", INT32_MAX},
               {"-99999999999", INT32_MIN},
               {"\t3 4", 3},
               {"1x2", 1}};
  for (const auto& c : cases) EXPECT_EQ(LeadingDecimalNumber(c.text), c.value) << c.text;
}

}  // namespace
