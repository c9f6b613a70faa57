// The common-event optimiser: which commands get fast codes and what data, that running it again changes
// nothing, the database command on integer cells, and prepared places that stay right when a database
// type is resized.

#include <gtest/gtest.h>

#include <cstdint>

#include "data/database.h"
#include "data/database_names.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/interpreter_harness.h"
#include "state/startup_globals.h"

namespace {

using test::Command;
using test::Program;

// The same number serves as an index into gVariables and, inside a command's arguments, as a
// reference to that variable, so a test can set a value, run a command on it and read the result
// back.
constexpr int32_t kV = 2000000;

// Calls Command with the indent moved to the front, so that a program's nesting can be read down
// the left edge of its list.
EventCommand At(int8_t indent, std::vector<int32_t> args, std::vector<std::string> texts = {}) {
  return Command(std::move(args), indent, std::move(texts));
}

// Optimised stores and prepares a program, and RunCommon runs that stored list. Variables and
// databases keep their values between runs, so a second run starts from what the first one wrote.
class OptimizerTest : public test::InterpreterTest {
 protected:
  // Optimises the program as common event 0 and answers its list.
  std::vector<EventCommand>& Optimised(std::vector<EventCommand> program) {
    // Emptying the events first gives the program index 0. It also ends the life of the list
    // answered by an earlier call, so a reference kept from that call must not be used again.
    gCommonEvents.clear();
    test::AddCommonEvent(std::move(program));
    OptimizeCommonEvents();
    return gCommonEvents[0].commands;
  }
  // Each call uses a new interpreter and so starts at the first line again, on the list as the
  // optimiser left it.
  void RunCommon(int frames = 1) {
    Zere_Interpreter in;
    in.Start(&gCommonEvents[0].commands, -1, 0);
    for (int i = 0; i < frames; ++i) {
      // Commands count towards a step limit; starting from 0 keeps earlier runs from using up the
      // steps of this one.
      gCommandSteps = 0;
      in.Update();
    }
  }
};

TEST_F(OptimizerTest, GivesFastCodesAndTheirLines) {
  struct Case {
    const char* what;
    std::vector<EventCommand> program;
    // Index of the one line that is checked; the other lines only give it its surroundings, such
    // as the loop that a break belongs to.
    size_t line;
    // For a variable operation the options hold the assignment from bit 8 and the calculation from
    // bit 12, and the fast code is 210000 + assignment * 10 + calculation: 3 << 8 | 1 << 12 gives
    // 210000 + 30 + 1 = 210031.
    int32_t code;
    std::vector<int32_t> jump;
  } cases[] = {
      {"a comment run jumps to its last line", Program({At(0, {103}), At(0, {103}), At(0, {103}), At(0, {0})}), 0,
       103000, {2}},
      {"a single comment stays", Program({At(0, {103}), At(0, {0})}), 0, 103, {}},
      {"an endless loop's end goes back to its start", Program({At(0, {170}), At(1, {0}), At(0, {498})}), 2, 498000,
       {0}},
      {"a counted loop's end", Program({At(0, {179, 3}), At(1, {0}), At(0, {498})}), 2, 498001, {0}},
      {"a counted loop of the literal 0 goes to its end", Program({At(0, {179, 0}), At(1, {0}), At(0, {498})}), 0,
       179000, {2}},
      {"a break goes to the innermost loop end", Program({At(0, {170}), At(1, {171}), At(0, {498})}), 1, 171000, {2}},
      {"a continue knows start and end", Program({At(0, {170}), At(1, {176}), At(0, {498})}), 1, 176000, {0, 2}},
      {"a continue outside a loop stays", Program({At(0, {176})}), 0, 176, {}},
      {"an else line", Program({At(0, {111, 1, kV, 1, 0x12}), At(0, {401, 1}), At(0, {420, 0}), At(0, {499})}), 2,
       420000, {1, 3}},
      {"one condition", Program({At(0, {111, 1, kV, 1, 0x12}), At(0, {401, 1}), At(0, {420, 0}), At(0, {499})}), 0,
       111002, {1, 1, 2, -1, -1, -1, 1, 3, 3, 3, 2}},
      {"its case line goes to the branch end", Program({At(0, {111, 1, kV, 1, 0x12}), At(0, {401, 1}), At(0, {499})}),
       1, 401, {2, 2}},
      {"four conditions and an else",
       Program({At(0, {111, 4, kV, 1, 0x10, kV, 2, 0x10, kV, 3, 0x10, kV, 4, 0x10}), At(0, {401, 1}),
                At(0, {401, 2}), At(0, {401, 3}), At(0, {401, 4}), At(0, {420, 0}), At(0, {499})}),
       0, 111, {1, 4, 0, 0, 0, 0, 1, 2, 3, 4, 5}},
      {"five case lines stay slow",
       Program({At(0, {111, 2, kV, 1, 0x10, kV, 2, 0x10}), At(0, {401, 1}), At(0, {401, 2}), At(0, {401, 3}),
                At(0, {401, 4}), At(0, {401, 5}), At(0, {499})}),
       0, 111, {}},
      {"a condition on a place without fixed storage stays slow",
       Program({At(0, {111, 1, 1100005, 1, 0x12}), At(0, {401, 1}), At(0, {499})}), 0, 111, {}},
      {"x = a + b", Program({At(0, {121, kV, kV + 1, 5, 0 << 8 | 0 << 12})}), 0, 210000, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"x *= a - 0 takes one operand", Program({At(0, {121, kV, kV + 1, 0, 3 << 8 | 1 << 12})}), 0, 210031,
       {2, 3, 1, 0, 0, 0, 0, 0}},
      {"x /= 10 - 4", Program({At(0, {121, kV, 10, 4, 4 << 8 | 1 << 12})}), 0, 210041, {1, 4, 1, 0, 0, 0, 0, 0}},
      {"x = 10 / 0 keeps the full code", Program({At(0, {121, kV, 10, 0, 0 << 8 | 3 << 12})}), 0, 121,
       {1, 0, 3, 0, 0, 0, 0, 0}},
      {"literal flags keep the full form", Program({At(0, {121, kV, 10, 0, 1 << 2})}), 0, 121, {}},
      {"a run of targets keeps the full form", Program({At(0, {121, kV, 10, 0, 1 << 16, 3})}), 0, 121, {}},
      {"a debug text is a comment outside test play", Program({At(0, {106}, {"hello"})}), 0, 103, {}},
      {"a message box text stays", Program({At(0, {106}, {"MessageBox:hi"})}), 0, 106, {}},
      {"a label jump knows its target and loops", Program({At(0, {170}), At(1, {213}, {"x"}), At(0, {498}),
                                                           At(0, {212}, {"x"})}),
       1, 213, {1, 3, 1, -1, -1}},
      {"a label with a code is searched when it runs", Program({At(0, {213}, {"\\v[1]"}), At(0, {212}, {"\\v[1]"})}),
       0, 213, {}},
  };
  for (const Case& c : cases) {
    // The program is passed by value, so the table itself keeps its plain commands.
    const std::vector<EventCommand>& list = Optimised(c.program);
    EXPECT_EQ(list[c.line].Arg(0), c.code) << c.what;
    EXPECT_EQ(list[c.line].jumpData, c.jump) << c.what;
  }
}

// Codes without an entry do nothing and the run goes on, wherever in the int range they lie: the optimiser
// leaves them as they are (the codes nearest its fast codes show where its ranges end), and a set variable
// after them runs.
TEST_F(OptimizerTest, CodesAtBothEndsOfTheIntRangeStayAndDoNothing) {
  // Subtracting a positive base from INT32_MIN overflows, so these values also exercise range
  // checks that subtract before they compare.
  const int32_t codes[] = {INT32_MIN, INT32_MIN + 1, -2, 209999, 210044, 111007, INT32_MAX - 1, INT32_MAX};
  for (const int32_t code : codes) {
    std::vector<EventCommand>& list = Optimised(Program({At(0, {code, 1, 2, 3}), At(0, {121, kV, 7, 0, 0})}));
    EXPECT_EQ(list[0].Arg(0), code) << "code " << code << " was given another meaning";
    // The round before left 7 here; without the 0, a line that did not run would still pass.
    gVariables.SetValue(kV, 0);
    RunCommon();
    EXPECT_EQ(gVariables.GetValue(kV), 7) << "the line after code " << code << " did not run";
  }
}

TEST_F(OptimizerTest, RunningItAgainChangesNothing) {
  std::vector<EventCommand>& list = Optimised(Program(
      {At(0, {103}), At(0, {103}), At(0, {170}), At(1, {179, 0}), At(2, {121, kV, kV + 1, 1, 1 << 8}), At(1, {498}),
       At(1, {111, 1, kV, 3, 0x10 | 1}), At(1, {401, 1}), At(2, {171}), At(1, {420, 0}), At(2, {176}), At(1, {499}),
       At(1, {213}, {"a"}), At(0, {498}), At(0, {212}, {"a"}), At(0, {121, kV + 2, 8, 2, 4 << 8 | 1 << 12}),
       At(0, {111, 2, kV, 3, 0x10, kV + 1, kV + 2, 2}), At(0, {401, 1}), At(0, {401, 2}), At(0, {499})}));
  // A copy is needed because list refers to the stored commands, which the second pass works on in
  // place.
  const std::vector<EventCommand> once = list;
  OptimizeCommonEvents();
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].args, once[i].args) << "line " << i;
    EXPECT_EQ(list[i].jumpData, once[i].jumpData) << "line " << i;
    // These are addresses, so they can only be compared because no variable set or database is
    // resized between the two passes.
    EXPECT_EQ(list[i].operandPointers, once[i].operandPointers) << "line " << i;
  }
}

TEST_F(OptimizerTest, AValueWatchInTestPlaySwitchesItOff) {
  // Must be set before the optimiser runs. The watch stands on the last line, yet the lines before
  // it stay plain too; outside test play the same 121 line becomes 210000.
  gTestPlay = 1;
  const std::vector<EventCommand> program =
      Program({At(0, {103}), At(0, {103}), At(0, {121, kV, kV + 1, 5, 0}), At(0, {106}, {"ValWatch:2000000"})});
  const std::vector<EventCommand>& list = Optimised(program);
  gTestPlay = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].args, program[i].args) << "line " << i;
    EXPECT_TRUE(list[i].jumpData.empty()) << "line " << i;
  }
}

TEST_F(OptimizerTest, PreparedDatabaseCellsFollowAResize) {
  gUserDatabase.types.assign(2, test::MakeDatabaseType({1000, 1001}, 2));
  gUserDatabase.WriteInt(1, 1, 1, 7);
  // Comes to 1001000101. Both types have two entries and two integer items, so the cell exists
  // when the program is prepared.
  const int32_t cell = 1000000000 + 1 * 1000000 + 1 * 100 + 1;  // user type 1, entry 1, item 1
  // If the cell is 7, the variable goes up by 1; then the cell becomes the variable + 100. From a
  // variable of 0 the first run gives 1 and 101.
  Optimised(Program({At(0, {111, 1, cell, 7, 0x12}), At(0, {401, 1}), At(1, {121, kV, 1, 0, 1 << 8}),
                     At(0, {499}), At(0, {121, cell, kV, 100, 0})}));
  // Without the fast codes the checks below would only test the plain commands, so the test stops
  // here if they are missing.
  ASSERT_EQ(gCommonEvents[0].commands[0].Arg(0), 111002);
  ASSERT_EQ(gCommonEvents[0].commands[4].Arg(0), 210000);
  gUserDatabase.SetEntryCount(1, 5000);  // the entries move
  gUserDatabase.WriteInt(1, 1, 1, 7);
  RunCommon();
  EXPECT_EQ(gVariables.GetValue(kV), 1) << "the condition read the cell where it is now";
  EXPECT_EQ(gUserDatabase.ReadInt(1, 1, 1), 101) << "the variable operation wrote the cell where it is now";
  // Entry 1 no longer exists. The condition fails and the variable stays 1, then the assignment
  // writes 1 + 100 = 101 to entry 1, which takes the type back to two entries.
  gUserDatabase.SetEntryCount(1, 1);  // the cell is gone: the reads find no place, the full form writes
  RunCommon();
  EXPECT_EQ(gVariables.GetValue(kV), 1) << "a missing cell does not hold 7";
  EXPECT_EQ(gUserDatabase.GetEntryCount(1), 2) << "the full form's write grew the type again";
  EXPECT_EQ(gUserDatabase.ReadInt(1, 1, 1), 101);
}

TEST_F(OptimizerTest, TheDatabaseCommandOnIntegerCells) {
  test::SizeVariableSets({500, 0, 0, 4, 0, 0, 0, 0, 0, 100000}, 30);
  gSystemDatabase.types[25] = test::MakeDatabaseType({1000, 1001, 2000}, 3);
  gVariables.Reset();
  const auto database = [](int32_t entry, int32_t item, int32_t variable, int32_t op, int32_t direction) {
    // Direction 0 writes the variable to the cell and 1 reads the cell into the variable; v -=
    // cell is 1 << 8 | 2 << 4 | 1 << 12 = 0x1120.
    const int32_t options = 1 << 8 | op << 4 | direction << 12;  // the system database
    return At(0, {250, 25, entry, item, options, variable});
  };
  struct Case {
    const char* what;
    EventCommand command;
    int32_t code;
    // The cell is always item 1 of record 1, even where the command names another place; for the
    // string item the unchanged 3 and 9 show that neither the neighbouring cell nor the variable
    // was touched.
    int32_t cellBefore, variableBefore, cellAfter, variableAfter;
  } cases[] = {
      {"write: cell = v", database(1, 1, kV, 0, 0), 250100, 3, 9, 9, 9},
      {"write: cell += v", database(1, 1, kV, 1, 0), 250100, 3, 9, 12, 9},
      {"read: v -= cell", database(1, 1, kV, 2, 1), 250101, 3, 9, 3, 6},
      {"read: v %= 0 gives 1", database(1, 1, kV, 5, 1), 250101, 0, 9, 0, 1},
      {"read: v /= 0 leaves v", database(1, 1, kV, 4, 1), 250101, 0, 9, 0, 9},
      {"read: v = max(v, cell)", database(1, 1, kV, 6, 1), 250101, 30, 9, 30, 30},
      {"read a missing record gives the default", database(7, 1, kV, 0, 1), 250101, 0, 9, 0, 0},
      {"a string item keeps the command", database(1, 2, kV, 0, 0), 250, 3, 9, 3, 9},
  };
  for (const Case& c : cases) {
    gSystemDatabase.types[25] = test::MakeDatabaseType({1000, 1001, 2000}, 3);
    gSystemDatabase.WriteInt(25, 1, 1, c.cellBefore);
    gVariables.SetValue(kV, c.variableBefore);
    Optimised(Program({c.command}));
    EXPECT_EQ(gCommonEvents[0].commands[0].Arg(0), c.code) << c.what;
    RunCommon();
    EXPECT_EQ(gSystemDatabase.ReadInt(25, 1, 1), c.cellAfter) << c.what;
    EXPECT_EQ(gVariables.GetValue(kV), c.variableAfter) << c.what;
  }
  // Only the command left to the handler reports: a number written into a text cell.
  const std::vector<std::string> handlerReports = TakeReports();
  // One report from eight cases: dividing by 0, the remainder by 0 and reading a missing record
  // pass without one.
  ASSERT_EQ(handlerReports.size(), 1u);
  // A result of 0 from rfind with start 0 means that the report begins with this text; what
  // follows it is left open.
  EXPECT_EQ(handlerReports[0].rfind(TranslateText(u"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"), 0), 0u);
  // A write to a record beyond the type grows it; a negative record number is reported.
  gVariables.SetValue(kV, 4);
  gVariables.SetValue(kV + 1, 5);
  // The record number is itself a variable reference, read when the command runs: 5 in a type of
  // three records makes it grow to six. The same prepared list can therefore run again below with
  // -1.
  Optimised(Program({database(kV + 1, 1, kV, 0, 0)}));
  RunCommon();
  EXPECT_EQ(gSystemDatabase.GetEntryCount(25), 6);
  EXPECT_EQ(gSystemDatabase.ReadInt(25, 5, 1), 4);
  gVariables.SetValue(kV + 1, -1);
  RunCommon();
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("データ番号がマイナスです！ => データ -1"), std::string::npos) << reports[0];
}

}  // namespace
