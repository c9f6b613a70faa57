// The fast forms that the common-event optimiser writes: jumps prepared from comment runs, loops, breaks,
// continues and branches, the variable operation on prepared places with 32-bit wrapping arithmetic, and
// the database command on an integer cell. All run inline (kind C).
//
// Prepared places are pointers into the variable sets, the common events' self variables or the command's
// own arguments; database cells are reached again on every run (a type may be resized meanwhile).

#include <algorithm>

#include "data/database.h"
#include "data/database_names.h"
#include "data/page_conditions.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/zere_interpreter.h"
#include "variables/zere_variables.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"

namespace {

constexpr int32_t kLastNamedEntry = 9999;  // the highest entry a cell ID can name

// 32-bit arithmetic that wraps.
int32_t Wrapped(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int32_t FastCalculation(int32_t calc, int32_t a, int32_t b) {
  const uint32_t ua = uint32_t(a), ub = uint32_t(b);
  return int32_t(calc == 0 ? ua + ub : calc == 1 ? ua - ub : ua * ub);
}

// The database command's operators: = += -= *= /= (nothing by 0) %= (1 by 0) max min.
void DatabaseOperation(int32_t op, int32_t& x, int32_t v) {
  const uint32_t ux = uint32_t(x), uv = uint32_t(v);
  switch (op) {
    case 0: x = v; break;
    case 1: x = int32_t(ux + uv); break;
    case 2: x = int32_t(ux - uv); break;
    case 3: x = int32_t(ux * uv); break;
    case 4: if (v != 0) x = Wrapped(int64_t{x} / v); break;
    case 5: x = v == 0 ? 1 : int32_t(int64_t{x} % v); break;
    case 6: x = std::max(x, v); break;
    case 7: x = std::min(x, v); break;
    default: break;
  }
}

}  // namespace

int32_t* Zere_Interpreter::ResolvedPlace(int32_t id) { return gVariables.ResolvePointer(id, commonEventId); }

int32_t Zere_Interpreter::ResolvedValue(int32_t id) {
  const int32_t* place = gVariables.ResolvePointer(id, commonEventId);
  return place ? *place : GetValue(id);
}

void Zere_Interpreter::JumpTo(int32_t target) {
  line = std::clamp<int32_t>(target, -1, commands ? int32_t(commands->size()) : 0);
}

void Zere_Interpreter::RunFastCommand(int32_t code) {
  if (code >= 210000 && code <= 210041) return RunFastVariableOperation(code - 210000);  // the most frequent
  const EventCommand& c = *currentCommand;
  const std::vector<int32_t>& j = c.jumpData;
  if (j.empty()) return;  // a fast code without its data (not written by the optimiser) does nothing
  switch (code) {
    case 103000:
    case 498000:
    case 179000: return JumpTo(j[0]);
    case 498001:
      if (loopCounters.empty()) return;
      if (loopCounters.back() > 0) return --loopCounters.back(), JumpTo(j[0]);
      return PopLoop();
    case 171000: return PopLoop(), JumpTo(j[0]);
    case 176000:
      if (loopCounters.empty() || j.size() < 2) return;
      if (loopCounters.back() <= 0) return PopLoop(), JumpTo(j[1]);
      return --loopCounters.back(), JumpTo(j[0]);
    case 420000:
      if (j.size() < 2) return;
      if (BranchSlot(c.indent) == c.Arg(1)) return SetBranchSlot(c.indent, kNoCase);
      return JumpTo(j[1] - 1);
    case 250100:
    case 250101: return RunFastDatabaseCommand(code == 250101);
    default: break;
  }
  if (code >= 111000 && code <= 111006) return RunFastCondition(code - 111000);
}

void Zere_Interpreter::RunFastCondition(int32_t op) {
  const EventCommand& c = *currentCommand;
  if (c.jumpData.size() <= 10 || c.operandPointers.size() < 2) return;
  SetBranchSlot(c.indent, kNoCase);
  const bool holds = CompareByOperator(op, PreparedValue(c, 0, c.Arg(2)), PreparedValue(c, 1, c.Arg(3)));
  JumpTo(c.jumpData[holds ? 6 : 10]);
}

void Zere_Interpreter::RunFastVariableOperation(int32_t form) {
  const EventCommand& c = *currentCommand;
  const int32_t op = form / 10, calc = form % 10;
  if (c.operandPointers.size() < 3 || op > 4 || calc > (op == 4 ? 1 : 2)) return;
  int32_t* target = PreparedPlace(c, 0, c.Arg(1));
  if (!target) return RunFullVariableOperation();  // the place has no fixed storage any more
  const int32_t a = PreparedValue(c, 1, c.Arg(2)), b = PreparedValue(c, 2, c.Arg(3));
  const int32_t r = FastCalculation(calc, a, b);
  const uint32_t ut = uint32_t(*target), ur = uint32_t(r);
  switch (op) {
    case 0: *target = r; break;
    case 1: *target = int32_t(ut + ur); break;
    case 2: *target = int32_t(ut - ur); break;
    case 3: *target = int32_t(ut * ur); break;
    default: if (r != 0) *target = Wrapped(int64_t{*target} / r); break;  // the optimiser saw r != 0
  }
}

// The cell is the integer item args[3] of record *P1 of type args[1] in the database of the option word's
// code; P2 is the variable. The record is looked up on every run.
void Zere_Interpreter::RunFastDatabaseCommand(bool read) {
  const EventCommand& c = *currentCommand;
  if (c.jumpData.size() < 5 || c.operandPointers.size() < 3) return;
  Database* db = DatabaseOfCode((c.Arg(4) >> 8) & 0xF);
  const int32_t type = c.Arg(1), item = c.Arg(3);
  const int32_t entry = PreparedValue(c, 1, c.Arg(2));
  int32_t* variable = PreparedPlace(c, 2, c.Arg(5));
  if (!db || !variable) return;
  if (entry < 0) {
    ShowRuntimeError(true, FormatText(TranslateText(u"DB操作：データ番号がマイナスです！ => データ %d"), entry),
                     FormatEventLocation(), "");
    return;
  }
  int32_t* cell = db->GetIntCellPointer(type, entry, item);
  if (read) return DatabaseOperation(c.jumpData[2], *variable, cell ? *cell : db->ItemDefault(type, item));
  // A record number from a variable may be huge: only records a cell ID can name are grown to.
  if (!cell && entry <= kLastNamedEntry && db->GetEntryCount(type) <= entry) {
    db->SetEntryCount(type, entry + 1);
    cell = db->GetIntCellPointer(type, entry, item);
  }
  if (cell) DatabaseOperation(c.jumpData[2], *cell, *variable);
}
