// Flow control: number and string conditions, case lines and branch ends, loops with break and continue,
// and jumps to labels. All run inline (kind C); with the optimiser's data they skip their searches.

#include <algorithm>
#include <utility>

#include "data/event_command.h"
#include "data/page_conditions.h"
#include "interpreter/label_jump.h"
#include "interpreter/zere_interpreter.h"
#include "text/compile_message_text.h"
#include "text/find_in_compiled_text.h"
#include "variables/zere_variables.h"

namespace {

// Option bit that makes the right operand the number itself; without it the operand is an ID read
// through GetValue. Options 0x12 mean operator 2 against a literal.
constexpr int32_t kLiteralRight = 0x10;
constexpr int32_t kBranchPrepared = 1, kCaseBodyEnded = 2;  // J0 of prepared case lines
constexpr int32_t kConditionLines = 6, kElseOrEndLine = 10;  // J of a prepared condition

// Accepts the plain loop end and its prepared forms, so BreakLoop finds the end whichever of them
// the program holds.
bool IsLoopEnd(int32_t code) { return code == 498 || (code >= 498000 && code <= 498999); }

// The comparison of two texts by the operator `op`.
bool CompareTexts(int32_t op, const std::string& left, const std::string& right) {
  switch (op) {
    case 0: return left == right;
    case 1: return left != right;
    case 2: return FindInCompiledText(left, right, 0) >= 0;
    case 3: return right.empty() || FindInCompiledText(left, right, 0) == 0;  // an empty text begins every text
    default: return false;
  }
}

}  // namespace

// The explicit copy selects the rvalue overload; passing `text` itself would call this overload
// again without end.
std::string Zere_Interpreter::CompileHere(const std::string& text) { return CompileHere(std::string(text)); }

std::string Zere_Interpreter::CompileHere(std::string&& text) {
  std::string compiled = CompileMessageText(std::move(text), startMapId, eventId, commonEventId);
  return compiled;
}

std::string Zere_Interpreter::CompileName(const std::string& text, int32_t mapId) {
  std::string compiled = CompileMessageText(text, mapId, eventId, commonEventId, 1);
  return compiled;
}

// Without prepared data the branch slot receives the 1-based number of the first condition that
// holds, or 0 for none, and the case lines compare it with their own number. With prepared data
// the jump goes straight to the chosen line, so the slot is cleared instead.
void Zere_Interpreter::CommandNumberCondition() {
  const EventCommand& c = *currentCommand;
  const int32_t n = c.Arg(1) & 0xF;
  if (c.jumpData.size() > size_t(kElseOrEndLine) && c.jumpData[0] == kBranchPrepared) {
    SetBranchSlot(c.indent, kNoCase);
    for (int32_t k = 0; k < n && k < 4; ++k) {
      const int32_t left = PreparedValue(c, size_t(2 * k), c.Arg(size_t(2 + 3 * k)));
      const int32_t right = PreparedValue(c, size_t(2 * k + 1), c.Arg(size_t(3 + 3 * k)));
      // J2 to J5 hold the operators and J6 to J9 the lines of up to four conditions: k = 1
      // compares args 5 and 6 by J3 and jumps to J7.
      if (CompareByOperator(c.jumpData[size_t(2 + k)], left, right)) return JumpTo(c.jumpData[size_t(kConditionLines + k)]);
    }
    return JumpTo(c.jumpData[kElseOrEndLine]);
  }
  int32_t result = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t options = c.Arg(size_t(4 + 3 * k));
    const int32_t left = GetValue(c.Arg(size_t(2 + 3 * k)));
    const int32_t rightOperand = c.Arg(size_t(3 + 3 * k));
    const int32_t right = options & kLiteralRight ? rightOperand : GetValue(rightOperand);
    if (CompareByOperator(options & 0xF, left, right)) {
      result = k + 1;
      break;
    }
  }
  SetBranchSlot(c.indent, result);
}

void Zere_Interpreter::CommandStringCondition() {
  const EventCommand& c = *currentCommand;
  const int32_t n = c.Arg(1) & 0xF;
  int32_t result = 0;
  for (int32_t k = 0; k < n; ++k) {
    // The low 24 bits name the left string, the next 4 tell where the right one comes from, and
    // the top 4 are the operator: 0x102DC6C0 tests string 3000000 for being unequal to a text of
    // the command. Unsigned, so that the top bits shift down without a sign.
    const uint32_t word = uint32_t(c.Arg(size_t(2 + k)));
    const std::string left = GetString(int32_t(word & 0xFFFFFF));
    std::string right;
    if (((word >> 24) & 0xF) == 0) {
      right = size_t(k) < c.texts.size() ? c.texts[size_t(k)] : std::string();
    } else {
      // The IDs of right strings follow all n condition words: with n = 2, condition k = 1 reads
      // arg 5.
      right = GetString(c.Arg(size_t(2 + n + k)));
    }
    if (CompareTexts(int32_t(word >> 28), left, CompileHere(right))) {
      result = k + 1;
      break;
    }
  }
  SetBranchSlot(c.indent, result);
}

// 401 and 420: the end of the previous case's body goes to the branch end; a matching case is entered.
void Zere_Interpreter::ConditionCaseLine() {
  const EventCommand& c = *currentCommand;
  const bool prepared = c.jumpData.size() >= 2;
  if (prepared && c.jumpData[0] == kCaseBodyEnded) return JumpTo(c.jumpData[1] - 1);
  // Clearing the slot on entry keeps the later case lines of this indent from matching, so they
  // are skipped once this body has run.
  if (BranchSlot(c.indent) == c.Arg(1)) return SetBranchSlot(c.indent, kNoCase);
  if (prepared) return JumpTo(c.jumpData[1] - 1);
  SkipToSameIndent();
}

// 402 and 421: the choice window wrote the case to enter.
void Zere_Interpreter::ChoiceCaseLine() {
  const EventCommand& c = *currentCommand;
  if (BranchSlot(c.indent) == c.Arg(1)) return SetBranchSlot(c.indent, kNoCase);
  SkipToSameIndent();
}

// The two stacks grow together: the indent finds the loop's lines again, the counter holds the
// passes still to come after the current one.
void Zere_Interpreter::PushLoop(int32_t passes) {
  loopIds.push_back(currentCommand->indent);
  loopCounters.push_back(passes);
}

// The count is read twice: once for the passes, once to decide whether the body runs at all.
void Zere_Interpreter::StartCountedLoop() {
  // A count of 3 stores 2, and LoopEnd goes back twice. The loop must be pushed even for a count
  // of 0, because BreakLoop takes the indent from the stack and pops it.
  PushLoop(int32_t(uint32_t(ArgValue(1)) - 1u));
  if (ArgValue(1) <= 0) BreakLoop();
}

void Zere_Interpreter::LoopEnd() {
  if (loopCounters.empty()) return;  // damaged data: no loop to repeat
  if (loopCounters.back() <= 0) return PopLoop();
  // Relies on the body being indented deeper than the loop, so that the nearest earlier line at
  // this indent is the loop's start.
  const int32_t start = FindEarlierLine(currentCommand->indent);
  if (start < 0) return PopLoop();
  --loopCounters.back();
  line = start;
}

void Zere_Interpreter::ContinueLoop() {
  // On the last pass there is nothing to continue with, so the loop is left as by a break.
  if (!loopCounters.empty() && loopCounters.back() <= 0) return BreakLoop();
  if (loopIds.empty()) return;
  // The indent comes from the stack, as the continue command itself may stand deeper, inside a
  // branch.
  const int32_t start = FindEarlierLine(loopIds.back());
  if (start < 0) return;
  if (!loopCounters.empty()) --loopCounters.back();
  line = start;
}

void Zere_Interpreter::BreakLoop() {
  if (loopIds.empty() || !commands) return;
  const int32_t indent = loopIds.back();
  for (size_t i = size_t(line) + 1; i + 1 < commands->size(); ++i) {
    const EventCommand& c = (*commands)[i];
    // The indent test passes over the ends of loops nested in this one. When no end matches, the
    // line and both stacks stay as they are.
    if (IsLoopEnd(c.Arg(0)) && c.indent == indent) {
      PopLoop();
      line = int32_t(i);
      return;
    }
  }
}

void Zere_Interpreter::PopLoop() {
  if (!loopIds.empty()) loopIds.pop_back();
  if (!loopCounters.empty()) loopCounters.pop_back();
}

// The nearest line before the current one at that indent, -1 when none.
int32_t Zere_Interpreter::FindEarlierLine(int32_t indent) const {
  if (!commands) return -1;
  // Starts at the last command at most, even if `line` already stands past the end.
  for (int32_t i = std::min<int32_t>(line, int32_t(commands->size())) - 1; i >= 0; --i) {
    if ((*commands)[size_t(i)].indent == indent) return i;
  }
  return -1;
}

void Zere_Interpreter::CommandJumpToLabel() {
  const EventCommand& c = *currentCommand;
  const std::vector<int32_t>& j = c.jumpData;
  // J1 is the target, J2 the number of loop operations, and their pairs start at J3: two
  // operations need 7 entries.
  if (j.size() >= 3 && j[0] == kBranchPrepared && j.size() >= 3 + 2 * size_t(std::max(j[2], 0))) {
    for (int32_t k = 0; k < j[2]; ++k) {
      const int32_t first = j[size_t(3 + 2 * k)], second = j[size_t(4 + 2 * k)];
      if (first == kPopLoop) {
        PopLoop();
      } else {
        loopIds.push_back(first);
        loopCounters.push_back(second);
      }
    }
    return JumpTo(j[1]);
  }
  if (!commands) return;
  const std::string label = CompileHere(c.texts.empty() ? std::string() : c.texts[0]);
  // Label names are compiled at the moment of the jump, so both sides are compared with the
  // current values in their text.
  const LabelJump jump = FindLabelJump(*commands, line, label, [this](const std::string& name) { return CompileHere(name); });
  if (jump.target < 0) return;
  // The operations bring the loop stacks to the nesting of the target line; otherwise a later loop
  // end or break would act on the wrong loop.
  for (int32_t operation : jump.operations) ApplyLoopOperation(operation, loopIds, loopCounters);
  JumpTo(jump.target);
}
