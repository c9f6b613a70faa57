// The optimiser's pass over single commands: debug texts, label jumps, database commands by name and on
// integer cells, case lines, number conditions and variable operations.

#include <string_view>

#include "data/database.h"
#include "data/event_command.h"
#include "data/database_names.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/label_jump.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kLiteralEnd = varid::kLiteralEnd;
constexpr int32_t kPrepared = 1, kCaseBodyEnded = 2;
constexpr size_t kConditionJumpSize = 11;  // J0 .. J10
constexpr int kMaxConditions = 4, kMaxCasePositions = 5;

bool BeginsWith(const std::vector<std::string>& texts, std::string_view prefix) {
  return !texts.empty() && std::string_view(texts[0]).substr(0, prefix.size()) == prefix;
}

// The place of an ID with fixed storage. A database cell is marked by null: its type may be resized, so it
// is reached again on every run. False when the ID has no fixed storage.
bool PreparePlace(int32_t id, int32_t commonEvent, int32_t*& place) {
  int32_t* p = gVariables.ResolvePointer(id, commonEvent);
  place = id >= varid::kUserDatabase ? nullptr : p;
  return p != nullptr;
}

// An operand: a literal is pointed at in the command's own arguments.
bool PrepareOperand(EventCommand& c, size_t arg, bool literal, int32_t commonEvent, int32_t*& place) {
  if (!literal) return PreparePlace(c.Arg(arg), commonEvent, place);
  if (arg >= c.args.size()) return false;
  place = &c.args[arg];
  return true;
}

void Forget(EventCommand& c) {
  c.jumpData.clear();
  c.operandPointers.clear();
}

// The next line after `at` with its indent, -1 when none.
int32_t NextAtIndent(const std::vector<EventCommand>& list, size_t at) {
  for (size_t i = at + 1; i < list.size(); ++i) {
    if (list[i].indent == list[at].indent) return int32_t(i);
  }
  return -1;
}

// Outside test play a debug text is a comment unless it shows a message box; in test play a value watch
// switches the optimiser off (false).
bool PrepareDebugText(EventCommand& c) {
  if (gTestPlay) return !BeginsWith(c.texts, "ValWatch:");
  if (!c.texts.empty() && !BeginsWith(c.texts, "MessageBox:")) c.args[0] = 103;
  return true;
}

// A label named without codes: the target and loop operations as pairs (-1, -1) leave a loop, (indent,
// passes) enter one.
void PrepareLabelJump(std::vector<EventCommand>& list, size_t at) {
  EventCommand& c = list[at];
  c.jumpData.clear();
  const std::string label = c.texts.empty() ? std::string() : c.texts[0];
  if (label.find('\\') != std::string::npos) return;
  const LabelJump jump = FindLabelJump(list, int32_t(at), label, [](const std::string& name) { return name; });
  if (jump.target < 0) return;
  std::vector<int32_t> data{kPrepared, jump.target, 0};
  for (int32_t operation : jump.operations) {
    if (operation == kPopLoop) {
      data.insert(data.end(), {kPopLoop, kPopLoop});
    } else if (operation % 10 == 1 || operation % 10 == 0) {
      data.insert(data.end(), {operation / 10, operation % 10 == 1 ? kEndlessLoopPasses : 0});
    } else {
      continue;
    }
    ++data[2];
  }
  c.jumpData = std::move(data);
}

const DatabaseNameMap* NameMapOf(const std::array<std::vector<DatabaseNameMap>, DATABASE_CODE_COUNT>& maps,
                                 int32_t code, int32_t type) {
  const std::vector<DatabaseNameMap>& perType = maps[size_t(code)];
  return type >= 0 && size_t(type) < perType.size() ? &perType[size_t(type)] : nullptr;
}

void ResolveDatabaseNames(EventCommand& c, int32_t code) {
  std::vector<int32_t>& a = c.args;
  auto text = [&c](size_t k) { return k < c.texts.size() ? c.texts[k] : std::string(); };
  if (a[4] & (1 << 16)) {
    if (const auto type = gDatabaseTypeNameMaps[size_t(code)].Find(text(1))) {
      a[1] = *type;
      if (a[2] != -3 && a[3] != -3) a[4] &= ~(1 << 16);
    }
  }
  if (a[1] < 0 || a[1] >= kLiteralEnd) return;
  if ((a[4] & (1 << 17)) && (code == DATABASE_CODE_SYSTEM || code == DATABASE_CODE_USER)) {
    const DatabaseNameMap* entries = NameMapOf(gDatabaseEntryNameMaps, code, a[1]);
    if (const auto entry = entries ? entries->Find(text(2)) : std::nullopt) {
      a[2] = *entry;
      if (a[3] != -3) a[4] &= ~(1 << 17);
    }
  }
  if (a[4] & (1 << 18)) {
    const DatabaseNameMap* items = NameMapOf(gDatabaseItemNameMaps, code, a[1]);
    if (const auto item = items ? items->Find(text(3)) : std::nullopt) {
      a[3] = *item;
      if (a[2] != -3) a[4] &= ~(1 << 18);
    }
  }
}

// Command 250 on an integer cell: J = {1, integer column, operator, direction, record known to exist};
// P = {-, record operand, variable, -}. The database and the item's default are looked up on every run.
void PrepareDatabaseCommand(EventCommand& c, int32_t commonEvent) {
  Forget(c);
  if (c.args.size() < 6) return;
  const int32_t options = c.args[4], code = (options >> 8) & 0xF;
  if (code >= DATABASE_CODE_COUNT) return;
  ResolveDatabaseNames(c, code);
  const std::vector<int32_t>& a = c.args;
  const Database* db = DatabaseOfCode(code);
  if (!db || !IsIntegerVariableId(a[5]) || a[5] >= varid::kUserDatabase || a[1] < 0 || a[1] >= kLiteralEnd ||
      a[2] < 0 || a[3] < 0 || a[3] >= kLiteralEnd || (options & 0xF) || (options & (1 << 17)) || !db->HasType(a[1])) {
    return;
  }
  const std::vector<int32_t>& kinds = db->types[size_t(a[1])].itemKinds;
  if (size_t(a[3]) >= kinds.size() || !IsIntItemKind(kinds[size_t(a[3])])) return;
  int32_t *record = nullptr, *variable = nullptr;
  if (!PrepareOperand(c, 2, a[2] < kLiteralEnd, commonEvent, record) ||
      !PrepareOperand(c, 5, a[5] < kLiteralEnd, commonEvent, variable)) {
    return;
  }
  const int32_t direction = (options >> 12) & 0xF;
  const bool known = a[2] < db->GetEntryCount(a[1]) && code != DATABASE_CODE_CHANGEABLE;
  c.jumpData = {kPrepared, kinds[size_t(a[3])] % 1000, (options >> 4) & 0xF, direction, known ? 1 : 0};
  c.operandPointers = {nullptr, record, variable, nullptr};
  c.args[0] = 250100 + direction;
}

// Case lines of the branch at `at` that an earlier run prepared for a fast condition forget it.
void ForgetCaseEnds(std::vector<EventCommand>& list, size_t at) {
  for (size_t i = at + 1; i < list.size(); ++i) {
    if (list[i].Arg(0) == 499 && list[i].indent == list[at].indent) break;
    EventCommand& d = list[i];
    if (d.indent == list[at].indent && d.Arg(0) == 401 && !d.jumpData.empty() && d.jumpData[0] == kCaseBodyEnded) {
      d.jumpData.clear();
    }
  }
}

// The places of a condition's operands; false when one has no fixed storage.
bool PrepareConditionPlaces(EventCommand& c, int32_t n, int32_t commonEvent, std::vector<int32_t>& jump) {
  for (int32_t k = 0; k < n; ++k) {
    const size_t leftArg = size_t(2 + 3 * k), rightArg = leftArg + 1;
    const int32_t options = c.Arg(leftArg + 2);
    int32_t *left = nullptr, *right = nullptr;
    if (c.Arg(leftArg) >= varid::kChangeableDatabase || !PreparePlace(c.Arg(leftArg), commonEvent, left)) return false;
    const bool literal = (options & 0x10) || c.Arg(rightArg) < kLiteralEnd;
    if (!PrepareOperand(c, rightArg, literal, commonEvent, right)) return false;
    c.operandPointers.insert(c.operandPointers.end(), {left, right});
    jump[size_t(2 + k)] = options & 0xF;
  }
  return true;
}

// Number condition: J = {1, n, operators, case lines (an else's position and a missing case go to the
// branch end), the first else or the branch end}; each case line jumps to the branch end once reached.
void PrepareCondition(std::vector<EventCommand>& list, size_t at, int32_t commonEvent) {
  EventCommand& c = list[at];
  ForgetCaseEnds(list, at);
  Forget(c);
  const int32_t n = c.Arg(1) & 0xF;
  std::vector<int32_t> jump(kConditionJumpSize, -1);
  // A branch at a negative indent (damaged data) has no slot: it stays with the plain command.
  if (c.indent < 0 || n > kMaxConditions || !PrepareConditionPlaces(c, n, commonEvent, jump)) return Forget(c);
  std::vector<size_t> cases;
  int positions = 0;
  int32_t end = -1, elseOrEnd = -1;
  for (size_t i = at + 1; i < list.size() && end < 0; ++i) {
    const EventCommand& d = list[i];
    if (d.indent != c.indent) continue;
    const int32_t code = d.Arg(0);
    if (code == 401) {
      if (positions < kMaxCasePositions) jump[size_t(6 + positions)] = int32_t(i);
      cases.push_back(i);
    } else if (code == 420 || code == 420000) {
      if (elseOrEnd < 0) elseOrEnd = int32_t(i);
    } else if (code == 499) {
      end = int32_t(i);
      if (elseOrEnd < 0) elseOrEnd = end;
      break;
    } else {
      break;  // damaged: something else at the branch's indent
    }
    ++positions;
  }
  if (end < 0 || positions > kMaxCasePositions || cases.size() > size_t(kMaxConditions)) return Forget(c);
  for (size_t k = 6; k < 10; ++k) {
    if (jump[k] < 0) jump[k] = end;
  }
  jump[0] = kPrepared, jump[1] = n, jump[10] = elseOrEnd;
  for (size_t line : cases) list[line].jumpData = {kCaseBodyEnded, end};
  const int32_t op = jump[2];
  c.jumpData = std::move(jump);
  if (n == 1 && op >= 0 && op <= 6) c.args[0] = 111000 + op;
}

// Variable operation on plain operands: J = {1 (2: + or - the literal 0), operator, calculation, 0 ...};
// P = {target, a, b}.
void PrepareVariableOperation(EventCommand& c, int32_t commonEvent) {
  Forget(c);
  if (c.args.size() < 5) return;
  const int32_t target = c.args[1], a = c.args[2], b = c.args[3], options = c.args[4];
  if (target == varid::kChangeableDatabase || (options & 0x100FF) || !IsIntegerVariableId(a) ||
      !IsIntegerVariableId(b) || a >= varid::kUserDatabase || b >= varid::kUserDatabase) {
    return;
  }
  int32_t *pt = nullptr, *pa = nullptr, *pb = nullptr;
  if (!PreparePlace(target, commonEvent, pt) || !PrepareOperand(c, 2, a < kLiteralEnd, commonEvent, pa) ||
      !PrepareOperand(c, 3, b < kLiteralEnd, commonEvent, pb)) {
    return Forget(c);
  }
  const int32_t op = (options >> 8) & 0xF, calc = (options >> 12) & 0xF;
  c.jumpData = {calc <= 1 && b == 0 ? 2 : 1, op, calc, 0, 0, 0, 0, 0};
  c.operandPointers = {pt, pa, pb};
  const bool literals = a < kLiteralEnd && b < kLiteralEnd;
  if (op < 4 && calc < 3) {
    c.args[0] = 210000 + 10 * op + calc;
  } else if (op == 4 && literals && ((calc == 0 && int64_t{a} + b != 0) || (calc == 1 && a != b))) {
    c.args[0] = 210040 + calc;
  }
}

// The range is checked before the subtraction, which would overflow for a code near the lowest int.
bool IsFastVariableCode(int32_t code) {
  if (code < 210000 || code > 210043) return false;
  return (code - 210000) % 10 <= 3;
}

}  // namespace

bool PrepareCommands(std::vector<EventCommand>& list, int32_t commonEvent) {
  for (size_t i = 0; i < list.size(); ++i) {
    EventCommand& c = list[i];
    int32_t code = c.Arg(0);
    if (code >= 111000 && code <= 111006) c.args[0] = code = 111;
    if (IsFastVariableCode(code)) c.args[0] = code = 121;
    switch (code) {
      case 106:
        if (!PrepareDebugText(c)) return false;
        break;
      case 213: PrepareLabelJump(list, i); break;
      case 250: PrepareDatabaseCommand(c, commonEvent); break;
      case 401:
      case 420:
        if (c.jumpData.empty() && NextAtIndent(list, i) >= 0) {
          c.jumpData = {kPrepared, NextAtIndent(list, i)};
          if (code == 420) c.args[0] = 420000;
        }
        break;
      case 111: PrepareCondition(list, i, commonEvent); break;
      case 121: PrepareVariableOperation(c, commonEvent); break;
      default: break;
    }
  }
  return true;
}
