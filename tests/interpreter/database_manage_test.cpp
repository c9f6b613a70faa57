// Commands 251 and 252: CSV export and import of entry ranges in a temporary game folder with the name
// refusals, and insertion, removal and copies of changeable entries with the entry-name map kept in step.

#include <gtest/gtest.h>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "interpreter/game_folder_scope.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"

namespace {

using test::Command;

// Edits a ten-entry changeable type through the interpreter and checks entries, names, files and
// reports. Word and Manage build one command, Run executes it, and Count, Price, Note and NameOf
// read the outcome from the database and its name map. Prices and notes are derived from the entry
// number, so after a shift they tell which old entry now stands at a position. CSV tests work
// inside the temporary folder that the fixture's scope provides.
std::string T(const char16_t* key) { return TranslateText(key); }

// Uses the same bit places as command 250, without operand form and operator. The direction
// depends on the command: for 252, 0 inserts, 1 removes and 2 copies; for 251, 0 imports and 1
// exports. A 252 copy on the changeable database is thus 2 << 12 = 8192.
constexpr int32_t Word(int32_t code, int32_t direction, int32_t names = 0) {
  return code << 8 | direction << 12 | names << 16;
}

// `count` is the number of entries, except for a 252 copy, where it is the source entry and
// `position` the target. Text 0 is the CSV name and text 2 the entry name.
EventCommand Manage(int32_t code, int32_t type, int32_t position, int32_t count, int32_t word,
                    std::vector<std::string> texts = {}) {
  return Command({code, type, position, count, word}, 0, std::move(texts));
}

class DatabaseManageTest : public test::InterpreterTest {
 protected:
  DatabaseManageTest() {
    // Changeable type 0: ten entries "E0".."E9" whose integer cell holds 10 x entry and text "t<entry>".
    std::vector<std::string> names;
    for (int e = 0; e < 10; ++e) names.push_back("E" + std::to_string(e));
    gChangeableDatabase.types = {test::MakeDatabaseType({1000, 2000}, 10)};
    // The 7 is Price's default. It is no multiple of 10, so an inserted entry can't be mistaken
    // for one of the original ones.
    gChangeableDatabase.definitions = {test::MakeDatabaseTypeDef("Items", {"Price", "Note"}, names, {7})};
    for (int e = 0; e < 10; ++e) {
      gChangeableDatabase.WriteInt(0, e, 0, 10 * e);
      gChangeableDatabase.WriteString(0, e, 1, "t" + std::to_string(e));
    }
    gChangeableDbEntryCounts = {10};
    BuildDatabaseNameMaps();
  }
  void Run(EventCommand command) {
    gMap.events.clear();
    RunMain(test::Program({std::move(command)}));
  }
  static int32_t Count() { return gChangeableDatabase.GetEntryCount(0); }
  static int32_t Price(int32_t e) { return gChangeableDatabase.ReadInt(0, e, 0); }
  static std::string Note(int32_t e) { return gChangeableDatabase.ReadString(0, e, 1); }
  static int32_t NameOf(const char* name) {
    // -100 stands for a name that isn't in the map, which keeps it apart from the -1 that a
    // removed entry's name maps to.
    return gDatabaseEntryNameMaps[DATABASE_CODE_CHANGEABLE][0].Find(name).value_or(-100);
  }

  // Must stay declared before folder_, which is bound to this object's folder; members are
  // initialised in the order of their declaration.
  test::GameFolderScope scope_;
  const test::TempGameFolder& folder_ = scope_.Folder();
};

TEST_F(DatabaseManageTest, InsertRemoveAndCopyOnATenEntryType) {
  // Three entries go in at position 2: the new ones are 2 to 4, old entry 2 becomes 5 and old
  // entry 9 becomes 12. Names at or behind the position must move by 3, while E1 stays.
  Run(Manage(252, 0, 2, 3, Word(0, 0)));
  EXPECT_EQ(Count(), 13);
  EXPECT_EQ(Price(2), 7) << "inserted entries take the item default";
  EXPECT_EQ(Price(5), 20) << "entry 2 moved behind the three new ones";
  EXPECT_EQ(NameOf("E2"), 5);
  EXPECT_EQ(NameOf("E1"), 1);

  Run(Manage(252, 0, 11, 5, Word(0, 1)));  // only two entries follow position 11
  EXPECT_EQ(Count(), 11);
  EXPECT_EQ(NameOf("E8"), -1) << "names of removed entries map to -1";
  EXPECT_EQ(NameOf("E9"), -1);
  // Entries 11 and 12 were old 8 and 9, so the last one left, at 10, is old entry 7 with price 70.
  EXPECT_EQ(Price(10), 70);

  // Position 15 lies beyond the 11 entries, so the copy first has to grow the type to 16. Entries
  // 11 to 14 fill the gap and stay blank, and entry 5 is old entry 2, moved there by the
  // insertion.
  Run(Manage(252, 0, 15, 5, Word(0, 2)));  // copy entry 5 to 15
  EXPECT_EQ(Count(), 16);
  EXPECT_EQ(Price(15), 20);
  EXPECT_EQ(Note(15), "t2");
  EXPECT_EQ(Note(14), "");
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(DatabaseManageTest, InsertionStopsAtTenThousandEntries) {
  gChangeableDatabase.SetEntryCount(0, 9980);
  // 9980 + 50 would be 10030, so just 20 of the 50 go in. The cut is made without a report.
  Run(Manage(252, 0, 0, 50, Word(0, 0)));
  EXPECT_EQ(Count(), 10000);
  Run(Manage(252, 0, 0, 1, Word(0, 0)));
  EXPECT_EQ(Count(), 10000) << "a full type takes no more entries";
  EXPECT_TRUE(TakeReports().empty());
}

// 251 ends after a negative type or position; 252 goes on, and its operations refuse them: the insert
// without a report of its own, the copy with its argument report, the removal silently.
TEST_F(DatabaseManageTest, RefusedArgumentsAreReportedAndChangeNothing) {
  const std::string location = "@event";
  // `reports` lists the expected reports in order; the two copies with a negative argument expect
  // two each. For the copies the fourth argument is the source: 10 is one past the last entry, E9.
  // An empty list means that the command must pass silently.
  struct Case {
    const char* what;
    EventCommand command;
    std::vector<std::string> reports;
  } cases[] = {
      {"insert with a negative type",
       Manage(252, -1, 0, 2, Word(0, 0)),
       {T(u"DB操作：タイプ番号がマイナスです！") + " | @event | "}},
      {"remove at a negative position",
       Manage(252, 0, -3, 2, Word(0, 1)),
       {FormatText(T(u"DB操作：データ番号がマイナスです！ => データ %d").c_str(), -3) + " | @event | "}},
      {"copy with a negative type goes on into the copy's own report",
       Manage(252, -1, 3, 2, Word(0, 2)),
       {T(u"DB操作：タイプ番号がマイナスです！") + " | @event | ",
        FormatText(T(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています").c_str(),
                   gChangeableDatabase.DisplayName().c_str(), -1, 3) +
            " | @event | "}},
      {"copy to a negative position goes on into the copy's own report",
       Manage(252, 0, -2, 1, Word(0, 2)),
       {FormatText(T(u"DB操作：データ番号がマイナスです！ => データ %d").c_str(), -2) + " | @event | ",
        FormatText(T(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています").c_str(),
                   gChangeableDatabase.DisplayName().c_str(), 0, -2) +
            " | @event | "}},
      {"insert at a negative position",
       Manage(252, 0, -1, 2, Word(0, 0)),
       {FormatText(T(u"DB操作：データ番号がマイナスです！ => データ %d").c_str(), -1) + " | @event | "}},
      {"insert into a missing type",
       Manage(252, 4, 0, 2, Word(0, 0)),
       {FormatText(T(u"このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい").c_str(), 4) +
        " | @event | "}},
      {"insert into the system database",
       Manage(252, 0, 0, 2, Word(1, 0)),
       {T(u"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません") + " | @event | "}},
      {"copy from beyond the type",
       Manage(252, 0, 3, 10, Word(0, 2)),
       {FormatText(T(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています").c_str(),
                   gChangeableDatabase.DisplayName().c_str(), 0, 10) +
        " | @event | "}},
      {"copy to position 10000",
       Manage(252, 0, 10000, 1, Word(0, 2)),
       {FormatText(T(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています").c_str(),
                   gChangeableDatabase.DisplayName().c_str(), 0, 10000) +
        " | @event | "}},
      {"entry name missing",
       Manage(252, 0, 0, 2, Word(0, 0, 2), {"", "", "E77", ""}),
       {FormatText(T(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません").c_str(), 0) +
        " | E77 | @event"}},
      {"remove nothing", Manage(252, 0, 0, 0, Word(0, 1)), {}},
      {"CSV with a bad database code",
       Manage(251, 0, 0, 2, Word(3, 1), {"x.csv"}),
       {T(u"DB操作：CSV読み書き　データベース指定がおかしいです") + " | @event | "}},
      {"CSV export at a negative position",
       Manage(251, 0, -1, 2, Word(0, 1), {"neg.csv"}),
       {FormatText(T(u"DB操作：データ番号がマイナスです！ => データ %d").c_str(), -1) + " | @event | "}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.command);
    EXPECT_EQ(TakeReports(), c.reports);
    EXPECT_EQ(Count(), 10);
    // The last entry is the one an insertion or removal anywhere before it would shift, so its
    // price shows a change that left the count at 10.
    EXPECT_EQ(Price(9), 90);
  }
  EXPECT_FALSE(folder_.Exists("neg.csv"));
}

TEST_F(DatabaseManageTest, CsvExportAndImportInTheGameFolder) {
  // The count of 100 is cut at the end of the type, which leaves the six rows 4 to 9.
  Run(Manage(251, 0, 4, 100, Word(0, 1), {"Out/items.csv"}));  // entries 4-9
  const std::string csv = folder_.ReadFile("Out/items.csv");
  // The file starts with a UTF-8 byte order mark and a row of item names. Each field is followed
  // by a comma, the last one too, texts are quoted and rows end with CR LF.
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF\"Price\",\"Note\",\r\n40,\"t4\",\r\n50,\"t5\",\r\n60,\"t6\",\r\n70,\"t7\",\r\n80,"
            "\"t8\",\r\n"
            "90,\"t9\",\r\n");
  // The header row is not data: row "40" goes to entry 8 and the sixth row to entry 13, so the
  // type grows from 10 to 14.
  Run(Manage(251, 0, 8, 6, Word(0, 0), {"out/ITEMS.csv"}));  // letter case of the name ignored
  EXPECT_EQ(Count(), 14) << "the type grows to hold every row read";
  EXPECT_EQ(Price(8), 40);
  EXPECT_EQ(Note(13), "t9");
  Run(Manage(251, 0, 0, 0, Word(0, 1), {"none.csv"}));
  EXPECT_FALSE(folder_.Exists("none.csv")) << "a count of 0 writes nothing";
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(DatabaseManageTest, CsvNamesOutsideTheGameFolderAreRefused) {
  // Covers a climb at the start, a drive letter, an absolute path, and a climb that begins inside
  // a subfolder but ends one level above the game folder.
  for (const char* name : {"../escape.csv", "C:escape.csv", "/tmp/escape.csv", "a/../../escape.csv"}) {
    SCOPED_TRACE(name);
    Run(Manage(251, 0, 0, 2, Word(0, 1), {name}));
    EXPECT_EQ(TakeReports(),
              std::vector<std::string>{
                  T(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)") +
                  " | " + name + " | @event"});
  }
  EXPECT_FALSE(folder_.Exists("../escape.csv"));
}

}  // namespace
