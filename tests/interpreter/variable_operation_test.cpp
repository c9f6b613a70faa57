/*
 * Drives command 121 through the interpreter and checks what it leaves in integer variables,
 * strings, database cells and the report list. The table tests go through Run, which seeds the
 * target, runs a program of one command and reads the target back; tests with text targets, runs
 * of targets or cells call RunMain directly and read the places afterwards. gVariables,
 * gMap.events and the report list carry over from one run to the next within a test. TakeReports
 * also empties the list, so a check covers just the runs since the previous one.
 */
#include <gtest/gtest.h>

#include "interpreter/interpreter_harness.h"
#include "interpreter/variable_arithmetic.h"
#include "map/zere_map.h"
#include "state/random.h"

namespace {

using test::Command;
using test::InterpreterTest;
using test::Program;
using test::VariableOperation;

constexpr int32_t kX = 2000001, kA = 2000002, kB = 2000003;
// Bits of the option word. With kLitA or kLitB the operand is the number itself; without the bit,
// a number in the variable range is read as a place. kReal keeps fractions until the store, and
// kSmall lowers the clamp from 2,000,000,000 to 999,999.
constexpr int32_t kLitA = 1 << 2, kLitB = 1 << 3, kReal = 1 << 1, kSmall = 1 << 0;

class VariableOperationTest : public InterpreterTest {
 protected:
  // Runs one command 121 with x holding `x` and answers x.
  int32_t Run(int32_t x, EventCommand command) {
    // x is seeded before the run because operators such as += and the bounds read the target's old
    // value.
    gVariables.SetValue(kX, x);
    // RunMain leaves the event carrying the program in gMap.events, so without this the rows of a
    // table would pile up events.
    gMap.events.clear();
    RunMain(Program({std::move(command)}));
    return gVariables.GetValue(kX);
  }
};

TEST_F(VariableOperationTest, ArithmeticAndClamps) {
  struct Case {
    const char* what;
    // calc first joins a and b, then op applies that result to x. calc counts +, -, x, /, %, AND,
    // random from 0; op counts =, +=, -=, x=, /=, %=, lower bound, upper bound, absolute, angle,
    // sine, cosine from 0.
    int32_t x, a, b, op, calc, options, expect;
  };
  // Angles are in tenths of a degree and sines in thousandths, both cut toward zero. The sine of
  // 30.0 degrees comes out just under 0.5 in floating point, hence 499, while the cosine of 60.0
  // lands just above and gives 500. The angle of (100, 1) is about 0.57 degrees, so 5. Real mode
  // keeps 1 / 3 and stores 10 x 0.333 as 3; integer mode has already cut it to 0.
  const Case cases[] = {
      {"/= by a zero sum counts as 1", 7, 0, 0, 4, 0, kLitA | kLitB, 7},
      {"%= by a zero sum gives 0", 7, 0, 0, 5, 0, kLitA | kLitB, 0},
      {"a / 0 gives a", 0, 9, 0, 0, 3, kLitA | kLitB, 9},
      {"a % 0 gives 0", 5, 9, 0, 0, 4, kLitA | kLitB, 0},
      {"+= clamps at 2,000,000,000", 1999999999, 5, 0, 1, 0, kLitA | kLitB, 2000000000},
      {"-= clamps at -2,000,000,000", -1999999999, 5, 0, 2, 0, kLitA | kLitB, -2000000000},
      {"+= with the small clamp", 1999999999, 5, 0, 1, 0, kLitA | kLitB | kSmall, 999999},
      {"-= with the small clamp", -1999999999, 5, 0, 2, 0, kLitA | kLitB | kSmall, -999999},
      {"real mode: x *= 1 / 3", 10, 1, 3, 3, 3, kLitA | kLitB | kReal, 3},
      {"integer mode: x *= 1 / 3", 10, 1, 3, 3, 3, kLitA | kLitB, 0},
      {"sine of 300", 0, 300, 0, 10, 0, kLitA | kLitB, 499},
      {"sine of 900", 0, 900, 0, 10, 0, kLitA | kLitB, 1000},
      {"sine of 1800", 0, 1800, 0, 10, 0, kLitA | kLitB, 0},
      {"cosine of 600", 0, 600, 0, 11, 0, kLitA | kLitB, 500},
      {"cosine of 1800", 0, 1800, 0, 11, 0, kLitA | kLitB, -1000},
      {"angle of (1, 1)", 0, 1, 1, 9, 0, kLitA | kLitB, 450},
      {"angle of (100, 1)", 0, 100, 1, 9, 0, kLitA | kLitB, 5},
      {"angle of (-1, -1)", 0, -1, -1, 9, 0, kLitA | kLitB, 2250},
      {"angle of (1, -1)", 0, 1, -1, 9, 0, kLitA | kLitB, 3150},
      {"angle of (0, 0)", 7, 0, 0, 9, 0, kLitA | kLitB, 0},
      {"angle after a division by 0 sees b = 1", 0, 0, 0, 9, 3, kLitA | kLitB, 900},
      {"angle is not clamped small", 0, -1, -1, 9, 0, kLitA | kLitB | kSmall, 2250},
      {"lower bound", 3, 5, 0, 6, 0, kLitA | kLitB, 5},
      {"upper bound", 3, 5, 0, 7, 0, kLitA | kLitB, 3},
      {"absolute", 3, -5, 0, 8, 0, kLitA | kLitB, 5},
      {"operator 12 stores nothing", 3, 5, 0, 12, 0, kLitA | kLitB, 3},
      {"AND", 0, 12, 10, 0, 5, kLitA | kLitB, 8},
      {"-2,147,483,648 / -1 gives the clamp", 0, INT32_MIN, -1, 0, 3, kLitA | kLitB, 2000000000},
      {"-2,147,483,648 %= -1", INT32_MIN, -1, 0, 5, 0, kLitA | kLitB, 0},
      {"x / -1 from the bottom", INT32_MIN, -1, 0, 4, 0, kLitA | kLitB, 2000000000},
      {"real %= far beyond 32 bits", 7, 2000000000, 2000000000, 5, 2, kLitA | kLitB | kReal, 7},
      {"calculation 7 gives 0", 5, 3, 4, 0, 7, kLitA | kLitB, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.x, VariableOperation(kX, c.a, c.b, c.op, c.calc, c.options)), c.expect);
  }
  // Asked once after the loop, so it covers the whole table: zero divisors and overflow are
  // settled by a value, not by a report.
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(VariableOperationTest, IntegerResultsBeyondTwoBillionClampOnlyForSumsDifferencesAndProducts) {
  // Integer mode clamps calculations 0-2 (+, -, x) and the operators +=, -=, x=; every other result that
  // fits in 32 bits is stored as it is. Results that cannot fit (-2,147,483,648 / -1 and its absolute
  // value) take the clamp. Real-number mode clamps every result.
  constexpr int32_t kBig = 2100000000, kBigger = 2100000001;
  struct Case {
    const char* what;
    int32_t x, a, b, op, calc, options, expect;
  };
  // The operator rows use calculation 3 with b = 1, so a / 1 hands a over unchanged and only the
  // operator's own clamp shows. With calculation 0 the sum would already be cut to 2,000,000,000
  // before the operator saw it.
  const Case cases[] = {
      {"= a + b", 0, 1500000000, 1000000000, 0, 0, kLitA | kLitB, 2000000000},
      {"= a - b", 0, -1500000000, 1000000000, 0, 1, kLitA | kLitB, -2000000000},
      {"= a x b", 0, 50000, 50000, 0, 2, kLitA | kLitB, 2000000000},
      {"= a / b", 0, kBig, 1, 0, 3, kLitA | kLitB, kBig},
      {"= a % b", 0, kBig, kBigger, 0, 4, kLitA | kLitB, kBig},
      {"= a AND b", 0, kBig, kBig, 0, 5, kLitA | kLitB, kBig},
      {"= random between equal operands", 0, kBig, kBig, 0, 6, kLitA | kLitB, kBig},
      {"+=", 1500000000, 1000000000, 1, 1, 3, kLitA | kLitB, 2000000000},
      {"-=", -1500000000, 1000000000, 1, 2, 3, kLitA | kLitB, -2000000000},
      {"x=", 100000, 100000, 1, 3, 3, kLitA | kLitB, 2000000000},
      {"/=", kBig, 1, 1, 4, 3, kLitA | kLitB, kBig},
      {"%=", kBig, kBigger, 1, 5, 3, kLitA | kLitB, kBig},
      {"lower bound", 5, kBig, 1, 6, 3, kLitA | kLitB, kBig},
      {"upper bound", -kBig, 5, 1, 7, 3, kLitA | kLitB, -kBig},
      {"absolute", 0, -kBig, 1, 8, 3, kLitA | kLitB, kBig},
      {"absolute of -2,147,483,648 cannot fit", 0, INT32_MIN, 1, 8, 3, kLitA | kLitB, 2000000000},
      {"real mode: = a / b", 0, kBig, 1, 0, 3, kLitA | kLitB | kReal, 2000000000},
      {"real mode: lower bound", 5, kBig, 1, 6, 3, kLitA | kLitB | kReal, 2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.x, VariableOperation(kX, c.a, c.b, c.op, c.calc, c.options)), c.expect);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(VariableOperationTest, RandomStaysBetweenTheOperandsEvenAcrossTheWholeRange) {
  // The operands come in falling order, 5 then 3, and both ends are allowed. One draw could fall
  // inside the range by luck, so it is repeated.
  for (int i = 0; i < 50; ++i) {
    const int32_t r = Run(0, VariableOperation(kX, 5, 3, 0, 6, kLitA | kLitB));
    EXPECT_TRUE(r >= 3 && r <= 5) << r;
    EXPECT_EQ(Run(0, VariableOperation(kX, 4, 4, 0, 6, kLitA | kLitB)), 4);
    varop::RandomBetween(INT32_MAX, INT32_MIN);  // the 32-bit difference wraps without trapping
  }
}

TEST_F(VariableOperationTest, OperandsFromTextsAndIndirectPlaces) {
  // Text read as a number skips the leading blank and stops at the first character that is no
  // digit, so " 42abc" gives 42; "x9" has no digit in front and gives 0.
  gVariables.SetString(3000000, " 42abc");
  gVariables.SetString(3000001, "x9");
  EXPECT_EQ(Run(0, VariableOperation(kX, 3000000, 0, 0, 0, kLitB)), 42);
  EXPECT_EQ(Run(0, VariableOperation(kX, 3000001, 0, 0, 0, kLitB)), 0);
  // A chain of two steps: kA holds the ID of kB, and kB holds 17. Bit 5 follows it, so a becomes
  // 17 and not 2,000,003.
  gVariables.SetValue(kA, kB);
  gVariables.SetValue(kB, 17);
  EXPECT_EQ(Run(0, VariableOperation(kX, kA, 0, 0, 0, kLitB | (1 << 5))), 17) << "a holds the ID to read";
  // The literal 999 becomes the ID to read. It lies below 1,000,000, so the command reports it and
  // x keeps its 5.
  EXPECT_EQ(Run(5, VariableOperation(kX, 999, 0, 0, 0, kLitA | kLitB | (1 << 5))), 5);
  std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("右辺１に999999以下の場所を読み込もうとしました > 999"), std::string::npos) << reports[0];
}

TEST_F(VariableOperationTest, RunsOfTargetsSkipTextsAndStopAtAReport) {
  // The tenth set needs its full 100,000 variables so that 2,999,998 and 2,999,999 exist; the run
  // then crosses from the last integer variables into the strings at 3,000,000.
  test::SizeVariableSets({500, 0, 0, 0, 0, 0, 0, 0, 0, 100000});
  gVariables.Reset();
  // Bit 16 asks for a run, and the trailing 4 counts the targets after the first. Five places are
  // visited, 2,999,998 to 3,000,002, of which the last three are strings.
  RunMain(Program({VariableOperation(2999998, 6, 0, 0, 0, kLitA | kLitB | (1 << 16), {4})}));
  EXPECT_EQ(gVariables.GetValue(2999998), 6);
  EXPECT_EQ(gVariables.GetValue(2999999), 6);
  EXPECT_TRUE(gVariables.stringVariables.empty()) << "the string variables of the run are skipped";
  EXPECT_TRUE(TakeReports().empty());
  // Indirect targets: the fourth holds an ID below 1,000,000.
  for (int i = 0; i < 5; ++i) gVariables.SetValue(2000010 + i, 2000020 + i);
  gVariables.SetValue(2000013, 5);
  gMap.events.clear();
  RunMain(Program({VariableOperation(2000010, 1, 0, 0, 0, kLitA | kLitB | (1 << 4) | (1 << 16), {4})}));
  // Bit 4 takes each target's content as the ID to store to. 2,000,012 points to 2,000,022, which
  // gets its 1; 2,000,013 holds 5, which is reported and ends the run.
  EXPECT_EQ(gVariables.GetValue(2000022), 1);
  EXPECT_EQ(gVariables.GetValue(2000024), 0) << "the fifth target is not processed";
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("999999以下の場所に格納しようとしました > 5"), std::string::npos) << reports[0];
}

TEST_F(VariableOperationTest, AHugeRunEndsAtTheFramesStepLimitWithItsReport) {
  // Two billion targets through the string variables (each skipped): the run stops at the frame's step
  // limit instead of holding the game, and the limit is reported.
  RunMain(Program({VariableOperation(3000000, 1, 0, 0, 0, kLitA | kLitB | (1 << 16), {2000000000}),
                   Command({121, kA, 7, 0, kLitA | kLitB})}));
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("500万回を越えました"), std::string::npos) << reports[0];
  // The second command would store 7 + 0 here.
  EXPECT_EQ(gVariables.GetValue(kA), 0) << "the frame's run ended with the report";
  EXPECT_GT(Main().waitFrames, 0) << "the interpreter waits after the report";
}

TEST_F(VariableOperationTest, TextTargetsJoinAndReplace) {
  gVariables.SetString(3000000, "old");
  gVariables.SetString(3000001, "A");
  gVariables.SetString(3000002, "B");
  // The operator starts at bit 8 of the option word and the calculation at bit 12, so 1 << 8 is +=
  // and the 1 << 12 further down is calculation 1.
  RunMain(Program({Command({121, 3000000, 3000001, 3000002, 1 << 8})}));
  EXPECT_EQ(gVariables.GetString(3000000), "oldAB") << "+= appends a and b";
  gMap.events.clear();
  RunMain(Program({Command({121, 3000000, 0, 3000002, 0})}));
  EXPECT_EQ(gVariables.GetString(3000000), "B") << "= replaces; a of 0 adds nothing";
  gMap.events.clear();
  RunMain(Program({Command({121, 3000000, 3000001, 3000002, 1 << 12})}));
  EXPECT_EQ(gVariables.GetString(3000000), "A") << "with a calculation b is not used";
  gMap.events.clear();
  RunMain(Program({Command({121, 3000000, 3000001, 2000000, 0})}));
  EXPECT_EQ(gVariables.GetString(3000000), "A") << "an integer place as b adds nothing";
  EXPECT_TRUE(TakeReports().empty());
  gMap.events.clear();
  // The same integer place that was silently ignored as b is reported as a, and the target keeps
  // its text.
  RunMain(Program({Command({121, 3000000, 2000000, 0, 0})}));
  EXPECT_EQ(gVariables.GetString(3000000), "A");
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("格納先の内容が文字列なのに数値を格納しようとしました"), std::string::npos);
}

TEST_F(VariableOperationTest, ChangeableCellTargetsAddressTheCellOfTheirOperands) {
  gChangeableDatabase.types.assign(3, test::MakeDatabaseType({1000, 1000, 1000, 1000}, 20));
  gVariables.SetValue(kA, 15);
  RunMain(Program({VariableOperation(1100000000, 77, 0, 0, 0, kLitA | kLitB, {2, kA, 3})}));
  // The operands give type 2, data 15 (read from kA) and field 3: 1,100,000,000 + 2 x 1,000,000 +
  // 15 x 100 + 3.
  EXPECT_EQ(gVariables.GetValue(1102001503), 77);
  gMap.events.clear();
  RunMain(Program({VariableOperation(1100000000, 1, 0, 0, 0, kLitA | kLitB, {2000000, 2000000, 2000000})}));
  gVariables.SetValue(2000000, 400000);  // type 400,000 reaches past the ID range: names nothing
  gMap.events.clear();
  // 400,000 x 1,000,000 does not fit in 32 bits, so the ID must not be formed by plain int
  // arithmetic. The command ends without a report.
  RunMain(Program({VariableOperation(1100000000, 1, 0, 0, 0, kLitA | kLitB, {2000000, 0, 0})}));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(VariableOperationTest, PreparedCommandsReachTheirPlacesOnEveryRunAndWrap) {
  EventCommand prepared = VariableOperation(kX, kA, kB, 1, 0);
  // The second number is the operator and the third the calculation. Here x becomes 0 +
  // (2,147,483,647 + 1), which wraps instead of stopping at 2,000,000,000.
  prepared.jumpData = {1, 1, 0};
  gVariables.SetValue(kA, INT32_MAX);
  gVariables.SetValue(kB, 1);
  // Run takes the command by value, so prepared stays whole and can be changed for the next run.
  EXPECT_EQ(Run(0, prepared), INT32_MIN) << "the prepared form wraps";
  prepared.jumpData = {1, 4, 0};
  gVariables.SetValue(kA, 0), gVariables.SetValue(kB, 0);
  EXPECT_EQ(Run(9, prepared), 9) << "/= by 0 leaves the target";
  prepared.jumpData = {1, 0, 3};
  gVariables.SetValue(kA, INT32_MIN), gVariables.SetValue(kB, -1);
  EXPECT_EQ(Run(9, prepared), INT32_MIN) << "-2,147,483,648 / -1 wraps without trapping";
  // With a leading 2 only a is used: kB still holds -1, and a sum would give 11.
  prepared.jumpData = {2, 0, 0};
  gVariables.SetValue(kA, 12);
  EXPECT_EQ(Run(9, prepared), 12);
  // A set shrunk by a load leaves the prepared place without storage: the full form takes over.
  prepared = VariableOperation(2000400, 5, 0, 0, 0);
  prepared.jumpData = {1, 0, 0};
  // Ten variables remain in the first set, so index 400 has no storage.
  gVariables.variableSets[0].resize(10);
  gMap.events.clear();
  RunMain(Program({prepared}));
  EXPECT_EQ(TakeReports().size(), 1u) << "the full form reports the missing place";
}

}  // namespace
