// Command 121, the variable operation: a right-hand value from two operands by a calculation, combined with
// one target or a run of targets by an assignment operator; text targets receive joined texts.

#include <algorithm>
#include <cctype>

#include "files/leading_number.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/frame_limits.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"

using namespace varop;

namespace {

constexpr int32_t kChangeableCellTarget = 1100000000;
constexpr int32_t kOptClampSmall = 1 << 0, kOptReal = 1 << 1, kOptLiteralA = 1 << 2, kOptLiteralB = 1 << 3;
constexpr int32_t kOptIndirectTarget = 1 << 4, kOptIndirectA = 1 << 5, kOptIndirectB = 1 << 6;
constexpr int32_t kOptRun = 1 << 16;
constexpr char kErrorText[] = "<<ERROR>>";

bool InIdRange(int64_t id) { return id >= INT32_MIN && id <= INT32_MAX; }

void ReportIndirect(const char16_t* key, int32_t id) {
  ShowRuntimeError(true, FormatText(TranslateText(key), id), FormatEventLocation(), "");
}

}  // namespace

// The changeable-database cell of arguments 5-7, worked out in 64 bits: outside the ID range it names nothing.
static int64_t ChangeableCell(Zere_Interpreter& in) {
  const int64_t type = in.ArgValue(5), entry = in.ArgValue(6), item = in.ArgValue(7);
  return kChangeableCellTarget + (type * 10000 + entry) * 100 + item;
}

// An operand that is a number, or the value of the place it names (a text place gives its leading number).
static int32_t ReadOperand(Zere_Interpreter& in, int32_t id) {
  return IsIntegerVariableId(id) ? in.GetValue(id) : LeadingNumber(in.GetString(id), BLANKS_SPACES_AND_TABS);
}

bool Zere_Interpreter::CommandVariableOperation() {
  const EventCommand& c = *currentCommand;
  const int32_t form = c.jumpData.empty() ? 0 : c.jumpData[0];
  if ((form == 1 || form == 2) && RunVariablePointerForm()) return true;
  RunFullVariableOperation();
  return true;
}

void Zere_Interpreter::RunFullVariableOperation() {
  const EventCommand& c = *currentCommand;
  const int32_t options = c.Arg(4);
  const int32_t first = c.Arg(1);
  const int64_t runLength = options & kOptRun ? std::max(c.Arg(5), 0) : 0;
  const int32_t op = (options >> 8) & 0xF, calc = (options >> 12) & 0xF;
  for (int64_t i = 0; i <= runLength; ++i) {
    // Each further target of a run is a step of the frame, so a run of billions cannot hold the game: at
    // the frame's step limit, or when its time is up, the run ends and the limit is reported.
    if (i > 0) {
      ++gCommandSteps;
      if (FrameRunEnds()) break;
    }
    int64_t target = first == kChangeableCellTarget ? ChangeableCell(*this) : first + i;
    if (!InIdRange(target)) break;  // a run ends at the end of the ID range
    if (options & kOptIndirectTarget) target = GetValue(int32_t(target));
    if (!IsIntegerVariableId(int32_t(target))) {
      if (runLength == 0) VariableTextOperation(int32_t(target));
      if (runLength == 0) return;
      continue;
    }
    const int64_t current = first == kChangeableCellTarget ? ChangeableCell(*this) : first + i;
    int32_t value = InIdRange(current) ? GetValue(int32_t(current)) : 0;
    int32_t a = options & kOptLiteralA ? c.Arg(2) : ReadOperand(*this, c.Arg(2));
    int32_t b = options & kOptLiteralB ? c.Arg(3) : ReadOperand(*this, c.Arg(3));
    if (options & kOptIndirectA) {
      if (a < varid::kLiteralEnd) return ReportIndirect(u"変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d", a);
      a = ReadOperand(*this, a);
    }
    if (options & kOptIndirectB) {
      if (b < varid::kLiteralEnd) return ReportIndirect(u"変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d", b);
      b = ReadOperand(*this, b);
    }
    int32_t destination = int32_t(target);
    if (options & kOptIndirectTarget) {
      destination = value;
      if (destination < varid::kLiteralEnd) return ReportIndirect(u"変数操作エラーD：999999以下の場所に格納しようとしました > %d", destination);
      value = GetValue(destination);
    }
    gMap.eventRefreshRequest = 1;
    int32_t result;
    if (options & kOptReal) {
      const double r = CalculateReal(calc, a, b);  // may turn b into 1 for the angle
      result = AssignReal(op, value, r, a, b);
    } else {
      const int64_t r = Calculate(calc, a, b);
      result = Assign(op, value, r, a, b);
    }
    if (options & kOptClampSmall && op != OP_ANGLE) result = std::clamp(result, -kSmallClamp, kSmallClamp);
    if (Stores(op)) SetValue(destination, result);
  }
}

void Zere_Interpreter::VariableTextOperation(int32_t target) {
  const EventCommand& c = *currentCommand;
  const int32_t options = c.Arg(4);
  const int32_t op = (options >> 8) & 0xF, calc = (options >> 12) & 0xF;
  std::string text = op == OP_ADD ? GetString(target) : std::string();
  const int32_t a = options & kOptIndirectA ? GetValue(c.Arg(2)) : c.Arg(2);
  const int32_t b = options & kOptIndirectB ? GetValue(c.Arg(3)) : c.Arg(3);
  std::string added;
  if (a != 0) {
    if (IsIntegerVariableId(a) || (options & kOptLiteralA)) {
      ShowRuntimeError(true, TranslateText(u"エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                       TranslateText(u"格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"),
                       FormatEventLocation());
      return;
    }
    if (std::string s = GetString(a); s != kErrorText) added = std::move(s);
  }
  if (calc == 0 && b != 0) {
    if (std::string s = GetString(b); s != kErrorText) added += s;
  }
  text += CompileHere(added);
  SetString(target, text);
}

// The pointer form: the optimiser's places (a database cell is reached again on every run); a command
// prepared without them reaches its places from its arguments. When a place has no fixed storage any more
// the full form runs instead.
bool Zere_Interpreter::RunVariablePointerForm() {
  const EventCommand& c = *currentCommand;
  int32_t literalA = 0, literalB = 0;
  auto operand = [&](size_t k, int32_t id, int32_t& literal) -> int32_t* {
    if (k < c.operandPointers.size() && c.operandPointers[k]) return c.operandPointers[k];
    if (id < varid::kLiteralEnd) return literal = id, &literal;
    return gVariables.ResolvePointer(id, commonEventId);
  };
  int32_t* target = PreparedPlace(c, 0, c.Arg(1));
  int32_t* pa = operand(1, c.Arg(2), literalA);
  int32_t* pb = operand(2, c.Arg(3), literalB);
  const bool oneOperand = c.jumpData[0] == 2;
  if (!target || !pa || (!oneOperand && !pb)) return false;
  const int32_t a = *pa, b = oneOperand ? 0 : *pb;
  const int32_t op = c.jumpData.size() > 1 ? c.jumpData[1] : OP_SET;
  const int32_t calc = c.jumpData.size() > 2 ? c.jumpData[2] : CALC_ADD;
  const int32_t r = oneOperand ? a : CalculateWrapping(calc, a, b);
  AssignWrapping(op, *target, r, a, b);
  return true;
}
