// Flow control (conditions, case lines, loops, break, continue, labels and jumps), each program run plain
// and as the optimiser prepares it: both must leave the same variables, except the documented differences
// of the prepared forms (32-bit wrapping, the angle after a division by 0).

#include <gtest/gtest.h>

#include <functional>

#include "interpreter/common_event_optimizer.h"
#include "interpreter/interpreter_harness.h"
#include "state/random.h"
#include "state/scene_controller.h"

namespace {

using test::Command;
using test::Program;

// V[i] in these programs is kV + i, so the small indices given to the builders below and the
// `expect` lists name the same variables.
constexpr int32_t kV = 2000000;  // normal variable 0
// Without its flag an operand of 1,000,000 or more is read as the code of a variable; the flags
// make a and b plain numbers.
constexpr int32_t kLitA = 1 << 2, kLitB = 1 << 3;

EventCommand At(int8_t indent, std::vector<int32_t> args, std::vector<std::string> texts = {}) {
  return Command(std::move(args), indent, std::move(texts));
}
// V[target] op= a calc b with variable or literal operands below 1,000,000 (no literal flags: preparable).
EventCommand Op(int8_t indent, int32_t target, int32_t a, int32_t b, int32_t op, int32_t calc) {
  // The last word packs op from bit 8 and calc from bit 12: Op(0, 2, kV + 1, kV, 1, 1) gives
  // 0x1100, which is V2 += V1 - V0. With V1 = 21 and V0 = 7, V2 goes from 0 to 14.
  return At(indent, {121, kV + target, a, b, op << 8 | calc << 12});
}
// An assignment of value + 0. The value must stay below 1,000,000, because no literal flag is set.
EventCommand Set(int8_t indent, int32_t target, int32_t value) { return Op(indent, target, value, 0, 0, 0); }
EventCommand Add(int8_t indent, int32_t target, int32_t value) { return Op(indent, target, value, 0, 1, 0); }
// One condition: V[left] op literal.
EventCommand If(int8_t indent, int32_t left, int32_t op, int32_t right) {
  // After the count come left, right and the operator word, where 0x10 marks the right side as a
  // literal. Operators 0 to 4 are >, >=, ==, <= and <, so If(0, 0, 4, -1) asks whether V0 < -1.
  return At(indent, {111, 1, kV + left, right, 0x10 | op});
}
// n is the number of the condition, from 1. The case, else and end lines carry the indent of their
// condition, and the bodies stand one deeper.
EventCommand Case(int8_t indent, int32_t n) { return At(indent, {401, n}); }
EventCommand Else(int8_t indent) { return At(indent, {420, 0}); }
EventCommand EndIf(int8_t indent) { return At(indent, {499}); }
EventCommand Loop(int8_t indent) { return At(indent, {170}); }
// A count of 0 or less runs no pass. The literal 0 must also leave the loop stack alone: in its
// case a break follows the skipped loop and has to leave the outer loop, giving V1 = 1.
EventCommand Counted(int8_t indent, int32_t count) { return At(indent, {179, count}); }
EventCommand EndLoop(int8_t indent) { return At(indent, {498}); }
EventCommand Label(int8_t indent, const char* name) { return At(indent, {212}, {name}); }
EventCommand Jump(int8_t indent, const char* name) { return At(indent, {213}, {name}); }
// Stops the program before its end, so that Run reads the loop stack of a program still under way.
// In the backward jump case the loop is entered at V0 = 1, 2 and 3, left twice by the jump and
// once by the break; a jump that kept the loop open would leave two entries.
EventCommand WaitFrame() { return Command({180, 1}); }

// Run copies V0 to V11. An index in `expect` must stay below this, since the tests index the
// copied vector without a check.
constexpr int kWatched = 12;

struct Outcome {
  std::vector<int32_t> variables;
  size_t loopsOpen = 0;  // loop stack depth when the program waited or ended
  // Compares every watched variable and the loop depth, so a plain and a prepared run can differ
  // even where a case expects nothing.
  bool operator==(const Outcome&) const = default;
};

class FlowTest : public test::InterpreterTest {
 protected:
  // Runs the program as common event 0 for one frame on an interpreter of its own, with the optimiser's
  // preparation or without.
  Outcome Run(std::vector<EventCommand> program, bool optimise, const std::function<void()>& setUp = [] {}) {
    // Emptying the list first makes the program common event 0, the index used below.
    gCommonEvents.clear();
    test::AddCommonEvent(std::move(program));
    gVariables.Reset();
    // Runs after the reset, which would otherwise wipe what it stores, and before the preparation.
    setUp();
    if (optimise) OptimizeCommonEvents();
    // The same seed before each run, so that random draws cannot make the plain and the prepared
    // outcome differ.
    NextRandom(RANDOM_SET, 777);
    Zere_Interpreter in;
    // The interpreter runs the list inside gCommonEvents, the one the optimiser has prepared, not
    // the caller's copy; -1 means no map event.
    in.Start(&gCommonEvents[0].commands, -1, 0);
    // Each run counts its commands from 0, independent of the programs run before it.
    gCommandSteps = 0;
    in.Update();
    Outcome out;
    for (int i = 0; i < kWatched; ++i) out.variables.push_back(gVariables.GetValue(kV + i));
    out.loopsOpen = in.loopIds.size();
    return out;
  }
};

struct FlowCase {
  const char* what;
  std::vector<EventCommand> program;
  // Variables left out here are not checked by value, only compared between the two runs.
  std::vector<std::pair<int, int32_t>> expect;  // variable, value
  // A program that has ended counts 0 even if a loop was never closed, as in the case of a break
  // with no loop end below.
  size_t loopsOpen = 0;
};

// In "every operator" each condition that holds adds its own power of two, so the sum tells which
// ones did: with V0 = 6, operators 0, 1, 3 and 6 add 1 + 2 + 4 + 32 = 39, while 4, 5 and the
// unknown 7 add nothing.
std::vector<FlowCase> FlowCases() {
  // In "of two labels of one name" V0 counts 1, 2, 3 through the upper "a"; at 3 the jump to "b"
  // passes over the lower "a", so V1 stays 0. A jump to the lower one would end with V0 = 1 and V1
  // = 1.
  return {
      {"two conditions: the second holds, its case runs and the next case line ends the branch",
       Program({Set(0, 0, 5), At(0, {111, 2, kV, 10, 0x10 | 0, kV, 5, 0x10 | 2}), Case(0, 1), Set(1, 1, 1),
                Case(0, 2), Set(1, 1, 2), Else(0), Set(1, 1, 3), EndIf(0), Add(0, 2, 1)}),
       {{1, 2}, {2, 1}}},
      {"one condition fails: the else body runs", Program({If(0, 0, 4, -1), Case(0, 1), Set(1, 1, 1), Else(0),
                                                            Set(1, 1, 3), EndIf(0)}),
       {{1, 3}}},
      {"one condition holds: its body runs and the else is skipped",
       Program({If(0, 0, 2, 0), Case(0, 1), Set(1, 1, 1), Else(0), Set(1, 1, 3), EndIf(0), Add(0, 2, 1)}),
       {{1, 1}, {2, 1}}},
      {"every operator", Program({Set(0, 0, 6), If(0, 0, 0, 5), Case(0, 1), Add(1, 1, 1), EndIf(0),
                                  If(0, 0, 1, 6), Case(0, 1), Add(1, 1, 2), EndIf(0), If(0, 0, 3, 6), Case(0, 1),
                                  Add(1, 1, 4), EndIf(0), If(0, 0, 4, 6), Case(0, 1), Add(1, 1, 8), EndIf(0),
                                  If(0, 0, 5, 6), Case(0, 1), Add(1, 1, 16), EndIf(0), If(0, 0, 6, 4), Case(0, 1),
                                  Add(1, 1, 32), EndIf(0), If(0, 0, 7, 6), Case(0, 1), Add(1, 1, 64), EndIf(0)}),
       {{1, 1 + 2 + 4 + 32}}},
      {"nested branches", Program({Set(0, 0, 1), If(0, 0, 2, 1), Case(0, 1), If(1, 0, 2, 2), Case(1, 1),
                                   Set(2, 1, 9), Else(1), Set(2, 1, 7), EndIf(1), Add(1, 2, 1), EndIf(0)}),
       {{1, 7}, {2, 1}}},
      {"a counted loop of 3 runs its body three times",
       Program({Counted(0, 3), Add(1, 0, 1), EndLoop(0), Add(0, 1, 1)}), {{0, 3}, {1, 1}}},
      {"a continue in the last pass leaves the loop",
       Program({Counted(0, 3), Add(1, 0, 1), At(1, {176}), Add(1, 1, 1), EndLoop(0), Add(0, 2, 1)}),
       {{0, 3}, {1, 0}, {2, 1}}},
      {"an endless loop left by a break",
       Program({Loop(0), Add(1, 0, 1), If(1, 0, 1, 4), Case(1, 1), At(2, {171}), EndIf(1), EndLoop(0),
                Add(0, 1, 1)}),
       {{0, 4}, {1, 1}}},
      {"a counted loop of the literal count 0 is skipped without touching the stacks",
       Program({Loop(0), Counted(1, 0), Add(2, 0, 1), EndLoop(1), Add(1, 1, 1), At(1, {171}), EndLoop(0)}),
       {{0, 0}, {1, 1}}},
      {"a count that is not positive leaves at once", Program({Counted(0, -2), Add(1, 0, 1), EndLoop(0)}),
       {{0, 0}}},
      {"nested loops: the inner break leaves only the inner loop",
       Program({Counted(0, 2), Loop(1), Add(2, 0, 1), At(2, {171}), EndLoop(1), Add(1, 1, 1), EndLoop(0)}),
       {{0, 2}, {1, 2}}},
      {"a break with no loop end below does nothing", Program({Loop(0), At(1, {171}), Add(1, 0, 1)}), {{0, 1}}},
      {"labels: a backward jump repeats until the condition fails",
       Program({Label(0, "top"), Add(0, 0, 1), If(0, 0, 4, 5), Case(0, 1), Jump(1, "top"), EndIf(0)}),
       {{0, 5}}},
      {"a jump backward out of a loop leaves it", Program({Label(0, "out"), Add(0, 0, 1), Loop(0), If(1, 0, 4, 3),
                                                          Case(1, 1), Jump(2, "out"), EndIf(1), At(1, {171}),
                                                          EndLoop(0), WaitFrame()}),
       {{0, 3}}, 0},
      {"a jump into the body of a later counted loop runs one pass",
       Program({Jump(0, "in"), Counted(0, 5), Add(1, 0, 100), Label(1, "in"), Add(1, 1, 1), EndLoop(0),
                Add(0, 2, 1)}),
       {{0, 0}, {1, 1}, {2, 1}}},
      {"a jump into an endless loop enters it",
       Program({Jump(0, "in"), Loop(0), Label(1, "in"), Add(1, 1, 1), If(1, 1, 1, 3), Case(1, 1), At(2, {171}),
                EndIf(1), EndLoop(0)}),
       {{1, 3}}},
      {"of two labels of one name the first before the jump wins",
       Program({Label(0, "a"), Add(0, 0, 1), If(0, 0, 0, 2), Case(0, 1), Jump(1, "b"), EndIf(0), Jump(0, "a"),
                Label(0, "a"), Add(0, 1, 1), Label(0, "b")}),
       {{0, 3}, {1, 0}}},
      {"a jump to a missing label does nothing", Program({Jump(0, "none"), Add(0, 0, 1)}), {{0, 1}}},
      {"comment runs are stepped over", Program({At(0, {103}), At(0, {103}), At(0, {0}), At(0, {103}), Add(0, 0, 1)}),
       {{0, 1}}},
      {"arithmetic through prepared places",
       Program({Set(0, 0, 7), Op(0, 1, kV, 3, 0, 2), Op(0, 2, kV + 1, kV, 1, 1), Op(0, 3, 10, 4, 3, 0),
                Op(0, 4, 9, 3, 0, 3), Op(0, 4, 8, 2, 4, 1), Op(0, 5, 1, 1, 9, 0), Op(0, 6, kV, 5, 0, 4)}),
       {{1, 21}, {2, 14}, {3, 0}, {4, 0}, {5, 450}, {6, 2}}},
      {"branches at a negative indent read no slot and enter no case",
       Program({Set(0, 0, 1), If(-1, 0, 2, 1), Case(-1, 1), Set(0, 1, 5), EndIf(-1), Add(0, 2, 1)}),
       {{2, 1}}},
  };
}

TEST_F(FlowTest, ProgramsGiveTheSameVariablesPlainAndPrepared) {
  for (const FlowCase& c : FlowCases()) {
    const Outcome plain = Run(c.program, false);
    // Run takes its program by value, so preparing it leaves the case's own list as it was.
    const Outcome prepared = Run(c.program, true);
    for (const auto& [index, value] : c.expect) {
      EXPECT_EQ(plain.variables[size_t(index)], value) << c.what << ": variable " << index << " (plain)";
    }
    EXPECT_EQ(plain.loopsOpen, c.loopsOpen) << c.what;
    EXPECT_EQ(plain, prepared) << c.what << ": the prepared program differs";
    // One look covers both runs, as Run itself takes no reports.
    EXPECT_TRUE(TakeReports().empty()) << c.what;
  }
}

TEST_F(FlowTest, PreparedFormsDifferOnlyWhereDocumented) {
  struct Difference {
    const char* what;
    std::vector<EventCommand> program;
    // In the first case V0 is 2,000,000,000 and V1 = V0 + V0: plain stops at 2,000,000,000,
    // prepared gives 4,000,000,000 - 2^32 = -294,967,296. In the second the angle is in tenths of
    // a degree: a = 1 with b = 1 is 450, with b = 0 it is 0.
    int32_t plain, prepared;  // of variable 1
  } cases[] = {
      {"a sum past the range clamps plain and wraps prepared",
       Program({At(0, {121, kV, 2000000000, 0, kLitA | kLitB}), Op(0, 1, kV, kV, 0, 0)}), 2000000000,
       int32_t(4000000000u)},
      {"the angle after a division by 0 sees b = 1 plain and b = 0 prepared",
       Program({Set(0, 0, 0), Op(0, 1, 1, kV, 9, 3)}), 450, 0},
  };
  for (const Difference& c : cases) {
    EXPECT_EQ(Run(c.program, false).variables[1], c.plain) << c.what;
    EXPECT_EQ(Run(c.program, true).variables[1], c.prepared) << c.what;
  }
}

TEST_F(FlowTest, StringConditionsCompareTexts) {
  // Handed to Run as its setUp, because strings stored before the call would be lost in the reset.
  const auto texts = [] {
    gVariables.SetString(3000000, "apple pie");
    gVariables.SetString(3000001, "pie");
  };
  struct TextCase {
    const char* what;
    int32_t op;
    std::string right;
    bool holds;
  } cases[] = {
      {"equal", 0, "apple pie", true},   {"equal differs", 0, "apple", false},
      {"not equal", 1, "apple", true},    {"contains", 2, "e p", true},
      {"contains not", 2, "pear", false}, {"contains an empty text never", 2, "", false},
      {"begins with", 3, "app", true},    {"begins with an empty text always", 3, "", true},
      {"unknown operator", 4, "apple pie", false},
  };
  for (const TextCase& c : cases) {
    // The variable's code fits below bit 24, so the operator from bit 28 up does not disturb it;
    // bit 24 itself, used after this loop, takes the right text from a string variable.
    const int32_t word = 3000000 | c.op << 28;
    const Outcome out = Run(Program({At(0, {112, 1, word}, {c.right}), Case(0, 1), Set(1, 1, 1), EndIf(0)}), false, texts);
    // There is no else body, so a condition that fails leaves V1 at 0 from the reset.
    EXPECT_EQ(out.variables[1], c.holds ? 1 : 0) << c.what;
  }
  // The right texts from string variables; the second condition holds.
  const Outcome out = Run(Program({At(0, {112, 2, 3000000 | 1 << 24, 3000000 | 1 << 24 | 2 << 28, 3000001, 3000001}),
                                   Case(0, 1), Set(1, 1, 1), Case(0, 2), Set(1, 1, 2), EndIf(0)}),
                          false, texts);
  // Both left words come first, then both right codes. "apple pie" is not equal to "pie", so case
  // 1 is passed over; it contains "pie", so case 2 sets V1 to 2.
  EXPECT_EQ(out.variables[1], 2);
}

TEST_F(FlowTest, ALoopEndWithoutALoopGoesOn) {
  // With the loop stack empty, neither the loop end nor the continue may jump or stop the program;
  // the last command proves that both were passed.
  const Outcome out = Run(Program({EndLoop(0), At(0, {176}), Add(0, 0, 1)}), false);
  EXPECT_EQ(out.variables[0], 1);
}

}  // namespace
