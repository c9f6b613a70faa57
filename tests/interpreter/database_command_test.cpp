// Command 250: cell writes and reads by number, variable and name with every operator, the reset forms,
// name, number and count reads, and the reports of each refused form.

#include <gtest/gtest.h>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"

namespace {

// Runs database commands through the interpreter and then compares the cells, variables and
// reports they leave. The fixture fills the global databases with one small changeable type and
// two system types, then builds the name maps. Db and Word pack a command's arguments, Run plays a
// list of commands, and Cell and Text look straight into the stored entries, so a write is checked
// without relying on the read form. A test sets up cells and variables first, runs, checks the
// results and then takes the reports gathered so far.
std::string T(const char16_t* key) { return TranslateText(key); }

using test::Command;
using test::Program;

constexpr int32_t kVar = 2000000, kStr = 3000000;
// Entry 1, item 1 of type 0 is 1100000000 + (0 x 10000 + 1) x 100 + 1 = 1100000101. The refusal
// reports below name cells by this number.
constexpr int32_t kCdb = 1100000000;  // changeable cell base: + (type x 10000 + entry) x 100 + item

// The option word: operand form, operator, database code (0 changeable, 1 system, 2 user), direction.
constexpr int32_t Word(int32_t form, int32_t op, int32_t code, int32_t direction, int32_t names = 0) {
  // Each field below the names has four bits, so a value above 15 would spill into the next one.
  // Word(0, 1, 0, kRead) is 1 << 4 | 1 << 12 = 4112. In `names`, bit 1 takes the type from its
  // text, 2 the entry and 4 the item, so 7 takes all three.
  return form | op << 4 | code << 8 | direction << 12 | names << 16;
}
constexpr int32_t kWrite = 0, kRead = 1;

// Text 0 is the operand of the text form; texts 1, 2 and 3 are the type, entry and item names that
// the name bits of `word` select. That is why the name cases start with an empty string.
EventCommand Db(int32_t type, int32_t entry, int32_t item, int32_t word, int32_t operand,
                std::vector<std::string> texts = {}) {
  return Command({250, type, entry, item, word, operand}, 0, std::move(texts));
}

class DatabaseCommandTest : public test::InterpreterTest {
 protected:
  DatabaseCommandTest() {
    // Changeable type 0 "Hero": items HP (int, default 50), MP (int), Name (text); entries Al, Bo, Cy.
    gChangeableDatabase.types = {test::MakeDatabaseType({1000, 1001, 2000}, 3)};
    // Only HP is given a default, so a reset is expected to bring 50 there and 0 in MP. The
    // "\d[10]" in MP's name is a number sequence that is expanded when the name is read, while a
    // lookup by name uses the raw spelling.
    gChangeableDatabase.definitions = {
        test::MakeDatabaseTypeDef("Hero", {"HP", "MP\\d[10]", "Name"}, {"Al", "Bo", "Cy"}, {50})};
    // The entry count a type reset goes back to, kept apart from the current count so that a test
    // can grow the type and reset it.
    gChangeableDbEntryCounts = {3};
    gSystemDatabase.types[2] = test::MakeDatabaseType({1000}, 15);
    gSystemDatabase.types[4] = test::MakeDatabaseType({1000}, 15);
    // Comes after the definitions are set, since the commands that use names look them up in these
    // maps.
    BuildDatabaseNameMaps();
  }
  // Appends the end command and empties the map's event list first, so no event left by an earlier
  // Run of the same test is still there.
  void Run(std::vector<EventCommand> commands) {
    std::vector<EventCommand> program;
    for (EventCommand& c : commands) program.push_back(std::move(c));
    program.push_back(Command({COMMAND_END}));
    gMap.events.clear();
    RunMain(std::move(program));
  }
  // `cell` counts integer cells, which equals the item number for HP (0) and MP (1). Name is item
  // 2 but the first string, hence index 0 in Text.
  int32_t& Cell(int32_t entry, int32_t cell) {
    return gChangeableDatabase.types[0].entries.Ints(size_t(entry))[cell];
  }
  std::string& Text(int32_t entry) { return gChangeableDatabase.types[0].entries.Strings(size_t(entry))[0]; }
};

TEST_F(DatabaseCommandTest, WriteOperatorsOnIntegerCells) {
  // Cell 7 against operand 3 gives a different result for each of the first four operators and the
  // remainder, so mixed-up operators show. The bounds use 9: the lower bound raises 7 to 9, the
  // upper bound keeps the smaller 7.
  struct Case {
    const char* what;
    int32_t op, cell, operand, expect;
  } cases[] = {
      {"set", 0, 7, 3, 3},
      {"add", 1, 7, 3, 10},
      {"subtract", 2, 7, 3, 4},
      {"multiply", 3, 7, 3, 21},
      {"divide", 4, 7, 3, 2},
      {"divide by 0 leaves the cell", 4, 7, 0, 7},
      {"remainder", 5, 7, 3, 1},
      {"remainder by 0 gives 0", 5, 7, 0, 0},
      {"lower bound", 6, 7, 9, 9},
      {"upper bound", 7, 7, 9, 7},
      {"operator 8 writes nothing", 8, 7, 9, 7},
      {"add wraps in 32 bits", 1, INT32_MAX, 1, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cell(1, 1) = c.cell;
    gVariables.SetValue(kVar + 5, c.operand);
    // Operand form 0 with a variable's number uses the value stored there, so each case passes its
    // operand through variable 5.
    Run({Db(0, 1, 1, Word(0, c.op, 0, kWrite), kVar + 5)});
    EXPECT_EQ(Cell(1, 1), c.expect);
  }
  // Taken once after the loop, so it covers the zero divisors and operator 8 too: they leave no
  // report.
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(DatabaseCommandTest, OperandFormsAndNamesReachTheSameCell) {
  gVariables.SetValue(kVar + 1, kVar + 2);  // the indirect form's ID
  gVariables.SetValue(kVar + 2, 44);
  Run({Db(0, 2, 0, Word(1, 0, 0, kWrite), kVar + 1)});
  EXPECT_EQ(Cell(2, 0), 44) << "indirect operand";
  // The numbers 0, 0, 0 point at another cell than the names do (entry 1, item 1), so the result
  // shows which of them won. The operand 12 is used as a plain number here.
  Run({Db(0, 0, 0, Word(0, 0, 0, kWrite, 7), 12, {"", "Hero", "Bo", "MP\\d[10]"})});
  EXPECT_EQ(Cell(1, 1), 12) << "type, entry and item by name";
  Run({Db(0, 0, 0, Word(0, 0, 0, kWrite, 7), 13, {"", "Hero", "Bo"})});
  EXPECT_EQ(Cell(0, 0), 13) << "name bits with fewer than four texts keep the numbers";
  gVariables.SetValue(kVar + 3, 2);
  // Variable 3 holds 2 and serves twice: as the entry number given through a variable, and as the
  // value of \v[3] in the text. Operator 0 sets "Lv2" and operator 1 then appends "!".
  Run({Db(0, kVar + 3, 2, Word(2, 0, 0, kWrite), 0, {"Lv\\v[3]"}),
       Db(0, 2, 2, Word(2, 1, 0, kWrite), 0, {"!"})});
  EXPECT_EQ(Text(2), "Lv2!") << "text form compiled, then appended";
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(DatabaseCommandTest, ReadsOfCellsNamesNumbersAndCounts) {
  Cell(1, 0) = 120;
  Text(2) = "Cy's";
  gVariables.SetValue(kVar + 9, 5);
  gSystemDatabase.types[4].entries.Ints(3)[0] = 77;
  // In a read the operator works on the target variable, so the first line adds 120 to the 5
  // already there. Special numbers pick what is read: -3 asks for names and -1 for counts. Each
  // line has a target of its own, so one wrong read can't hide another.
  Run({
      Db(0, 1, 0, Word(0, 1, 0, kRead), kVar + 9),    // 5 + 120
      Db(0, 2, 2, Word(0, 0, 0, kRead), kStr + 1),    // text cell
      Db(0, -3, -3, Word(0, 0, 0, kRead), kStr + 2),  // type name
      Db(0, 1, -3, Word(0, 0, 0, kRead), kStr + 3),   // entry name
      Db(0, -3, 1, Word(0, 0, 0, kRead), kStr + 4),   // item name with \d[10] for item 1
      Db(0, 0, -3, Word(0, 0, 0, kRead, 2), kVar + 10, {"", "Hero", "Cy", ""}),  // entry number by name
      Db(0, -1, 0, Word(0, 0, 0, kRead), kVar + 11),                             // entry count
      Db(0, 0, -1, Word(0, 0, 0, kRead), kVar + 12),                             // item count
      Db(2, -1, 0, Word(0, 0, 1, kRead), kVar + 13),  // system type 2: spare sounds off
      Db(4, -1, 0, Word(0, 0, 1, kRead), kVar + 14),  // system type 4: as stored
      Db(4, 3, 0, Word(0, 0, 1, kRead), kVar + 15),   // system cell
  });
  EXPECT_EQ(gVariables.GetValue(kVar + 9), 125);
  EXPECT_EQ(gVariables.GetString(kStr + 1), "Cy's");
  EXPECT_EQ(gVariables.GetString(kStr + 2), "Hero");
  EXPECT_EQ(gVariables.GetString(kStr + 3), "Bo");
  // The sequence adds the item number to the number in brackets: 10 + 1 = 11.
  EXPECT_EQ(gVariables.GetString(kStr + 4), "MP11");
  EXPECT_EQ(gVariables.GetValue(kVar + 10), 2);
  EXPECT_EQ(gVariables.GetValue(kVar + 11), 3);
  EXPECT_EQ(gVariables.GetValue(kVar + 12), 3);
  // 15 entries are stored, and the count read for system type 2 is 10 lower; type 4, with the same
  // 15, is read unchanged.
  EXPECT_EQ(gVariables.GetValue(kVar + 13), 5);
  EXPECT_EQ(gVariables.GetValue(kVar + 14), 15);
  EXPECT_EQ(gVariables.GetValue(kVar + 15), 77);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(DatabaseCommandTest, ItemNumberSequencesAlwaysAdvance) {
  struct Case {
    const char* name;
    int32_t item;
    const char* expect;
  } cases[] = {
      {"MP\\d[10]", 3, "MP13"},  {"\\d[1]-\\d[2]", 1, "2-3"},
      {"A\\d[", 0, "A"},          // no closing bracket: the opener goes, the search ends
      {"A\\d[5\\d[7]", 1, "A6"},  // a sequence ends at the next "]": its number is 5
      {"\\d[x]", 4, "4"},         // no digits read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes room for names of items 3 and 4, which the type itself doesn't have. The name maps
    // need no rebuilding, because the item is chosen by number and its name is read from the
    // definitions.
    gChangeableDatabase.definitions[0].itemNames.resize(5);
    gChangeableDatabase.definitions[0].itemNames[size_t(c.item)] = c.name;
    Run({Db(0, -3, c.item, Word(0, 0, 0, kRead), kStr + 1)});
    EXPECT_EQ(gVariables.GetString(kStr + 1), c.expect);
  }
}

TEST_F(DatabaseCommandTest, ResetFormsRestoreDefaultsAndTheLoadedEntryCount) {
  Cell(1, 0) = 9;
  Cell(1, 1) = 9;
  Text(1) = "x";
  // Item -2 on a write resets the whole entry, whatever the operand.
  Run({Db(0, 1, -2, Word(0, 0, 0, kWrite), 0)});
  EXPECT_EQ(Cell(1, 0), 50) << "the item default";
  EXPECT_EQ(Cell(1, 1), 0);
  EXPECT_EQ(Text(1), "");
  // Grows the type past its loaded count of 3, so the reset of the type (entry -2) has to shrink
  // it as well as restore the cells.
  gChangeableDatabase.SetEntryCount(0, 8);
  Cell(0, 1) = 4;
  Run({Db(0, -2, 0, Word(0, 0, 0, kWrite), 0)});
  EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 3);
  EXPECT_EQ(Cell(0, 1), 0);
  EXPECT_EQ(Cell(2, 0), 50);
  // Both commands are in one program, so the second report also shows that the event goes on after
  // the first refusal.
  Run({Db(-4, -2, 0, Word(0, 0, 0, kWrite), 0), Db(9, -2, 0, Word(0, 0, 0, kWrite), 0)});
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 2u) << "a negative and a missing type are reported, not looked up";
  EXPECT_EQ(reports[0], T(u"DB操作：タイプ番号がマイナスです！") + " | -4 | @event");
}

TEST_F(DatabaseCommandTest, RefusedFormsAreReportedAndWriteNothing) {
  // Variable 1 holds the ID of a string and variable 2 the ID of a number. Through the indirect
  // form they give a text for an integer cell (ERROR3.5) and a number for a text cell (ERROR4);
  // used directly, variable 1 is just a number (ERROR2).
  gVariables.SetValue(kVar + 1, kStr + 1);
  gVariables.SetValue(kVar + 2, kVar + 3);
  Cell(0, 0) = 1;
  Text(0) = "keep";
  const std::string dbRead7 =
      T(u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)");
  // An empty `report` marks the case that expects three reports, one for each negative number; the
  // other cases expect exactly the one given.
  struct Case {
    const char* what;
    EventCommand command;
    std::string report;
  } cases[] = {
      {"negative numbers on a write: three reports", Db(-1, -5, -1, Word(0, 0, 0, kWrite), 0), ""},
      {"ERROR1: text into an integer cell", Db(0, 0, 0, Word(0, 0, 0, kWrite), kStr + 1),
       T(u"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました") + " | @event | "},
      {"ERROR2: number into a text cell", Db(0, 0, 2, Word(0, 0, 0, kWrite), kVar + 1),
       T(u"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました") + " | @event | 1100000002"},
      {"ERROR3.5: indirect text into an integer cell", Db(0, 0, 0, Word(1, 0, 0, kWrite), kVar + 1),
       T(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました") + " | " +
           FormatText(T(u"代入先 %d").c_str(), kCdb) + " | @event"},
      {"ERROR4: indirect number into a text cell", Db(0, 0, 2, Word(1, 0, 0, kWrite), kVar + 2),
       T(u"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました") + " | @event | "},
      {"ERROR5: text form into an integer cell", Db(0, 0, 0, Word(2, 0, 0, kWrite), 0, {"5"}),
       T(u"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました") + " | @event | "},
      {"ERROR6: integer cell into a text", Db(0, 0, 0, Word(0, 0, 0, kRead), kStr + 5),
       T(u"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました") + " | " +
           FormatText(T(u"代入先 %d 代入元 %d").c_str(), kStr + 5, kCdb) + " | @event"},
      {"ERROR7: text cell into a number", Db(0, 0, 2, Word(0, 0, 0, kRead), kVar + 5),
       FormatText(dbRead7.c_str(), kCdb + 2, kVar + 5) + " | @event | "},
      {"type name into a number", Db(0, -3, -3, Word(0, 0, 0, kRead), kVar + 5),
       FormatText(
           T(u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)").c_str(),
           kVar + 5) +
           " | @event | "},
      {"number by name into a text", Db(0, -3, -3, Word(0, 0, 0, kRead, 1), kStr + 5, {"", "Hero", "", ""}),
       T(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました") + " | @event | "},
      {"missing type name", Db(0, 0, 0, Word(0, 0, 0, kWrite, 1), 5, {"", "Villain", "", ""}),
       T(u"【DB操作】 以下のタイプ名は存在しません") + " | Villain | @event"},
      {"missing entry name", Db(0, 0, 0, Word(0, 0, 0, kWrite, 2), 5, {"", "", "Zed", ""}),
       FormatText(T(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません").c_str(), 0) +
           " | Zed | @event"},
      {"entry name of a type beyond the maps", Db(7, 0, 0, Word(0, 0, 0, kWrite, 2), 5, {"", "", "Al", ""}),
       FormatText(T(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません").c_str(), 7) + " | Al | @event"},
      {"count of a missing type", Db(5, -1, 0, Word(0, 0, 2, kRead), kVar + 5),
       T(u"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません ") + " | " +
           FormatText(T(u"ユーザDB タイプ%d").c_str(), 5) + " | @event"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case because it is the target of several refused reads, so a value other
    // than 0 afterwards means that a read wrote to it.
    gVariables.SetValue(kVar + 5, 0);
    Run({c.command});
    const std::vector<std::string> reports = TakeReports();
    if (c.report.empty()) {
      EXPECT_EQ(reports.size(), 3u);
    } else {
      ASSERT_EQ(reports.size(), 1u);
      // The whole string is compared, including the place of "@event" among the parts, which
      // differs from report to report.
      EXPECT_EQ(reports[0], c.report);
    }
    EXPECT_EQ(Cell(0, 0), 1);
    EXPECT_EQ(Text(0), "keep");
    EXPECT_EQ(gVariables.GetValue(kVar + 5), 0);
  }
}

}  // namespace
