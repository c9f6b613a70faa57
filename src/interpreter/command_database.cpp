// Command 250, the database command: one cell of a database read or written by type, entry and item given
// as numbers or names; type, entry and item names and numbers, entry and item counts read; entries of the
// changeable database reset to their defaults.

#include <algorithm>
#include <string>
#include <string_view>

#include "data/database.h"
#include "data/database_changeable.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "interpreter/database_command_names.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "text/text_number.h"
#include "variables/variable_ids.h"

using namespace dbcmd;

namespace {

// Works one database command out of the current event line. CommandDatabase turns arguments 1-3
// into type, entry and item, lets ResolveDatabaseNames replace those given by name, and the
// direction in argument 4 then picks DatabaseWrite or DatabaseRead. Both turn the three numbers
// into a variable ID with CellId and reach the cell through the interpreter's own value and string
// access. The kind of that ID, number or text, must match the other side; a mismatch is reported
// and nothing is written. Special negative arguments ask for names, counts or resets and are
// handled before the check that refuses negative numbers.
constexpr int32_t kFormPlain = 0, kFormIndirect = 1, kFormText = 2;
constexpr int32_t kNameForm = -3, kCountForm = -1, kResetForm = -2;
constexpr int32_t kSpareSoundEntries = 10;  // loading appends ten spare entries to system types 1-3
constexpr int32_t kCellBases[DATABASE_CODE_COUNT] = {varid::kChangeableDatabase, varid::kSystemDatabase,
                                                     varid::kUserDatabase};

// The cell's variable ID, or 0 when the numbers make an ID outside the 32-bit range.
int32_t CellId(int32_t code, int32_t type, int32_t entry, int32_t item) {
  // Type 2, entry 3, item 4 give the base plus (2 * 10000 + 3) * 100 + 4 = 2000304. The sum is
  // made in 64 bits because type 30000 alone adds 30000000000, far past an int32_t. Callers must
  // already have refused negative numbers and a code outside kCellBases.
  const int64_t id = kCellBases[code] + (int64_t{type} * 10000 + entry) * 100 + item;
  return id <= INT32_MAX ? int32_t(id) : 0;
}

// Operators 0-7 on 32-bit integers; a division or remainder by 0 divides by 1. False: nothing is written.
bool ApplyOperator(int32_t op, int32_t& x, int32_t v) {
  if (op < 0 || op > 7) return false;
  // Sums, differences and products are made unsigned so that they wrap instead of overflowing:
  // 2147483647 + 1 gives -2147483648. The division goes through 64 bits because INT32_MIN / -1
  // does not fit in 32; it wraps back to INT32_MIN.
  const uint32_t ux = uint32_t(x), uv = uint32_t(v);
  const int32_t quotient = v == 0 ? x : int32_t(uint32_t(int64_t{x} / v));
  const int32_t remainder = v == 0 ? 0 : int32_t(int64_t{x} % v);
  // All eight results are computed whatever the operator is, so the tests for v == 0 above are
  // needed even when op only assigns.
  const int32_t results[8] = {v, int32_t(ux + uv), int32_t(ux - uv), int32_t(ux * uv), quotient, remainder,
                              std::max(x, v), std::min(x, v)};
  x = results[op];
  return true;
}

void Report(const std::string& line1, const std::string& line2, const std::string& line3) {
  ShowRuntimeError(true, line1, line2, line3);
}

// Negative numbers of a plain cell: each reported, the write form with its numbers. False when any was.
bool CheckNotNegative(int32_t type, int32_t entry, int32_t item, bool write) {
  if (type < 0) {
    const std::string text = TranslateText(u"DB操作：タイプ番号がマイナスです！");
    write ? Report(text, std::to_string(type), CurrentEventLocation())
          : Report(text, CurrentEventLocation(), "");
  }
  if (entry < 0) {
    Report(FormatText(TranslateText(u"DB操作：データ番号がマイナスです！ => データ %d"), entry),
           CurrentEventLocation(), "");
  }
  if (item < 0) {
    const std::string text = TranslateText(u"DB操作：内容番号がマイナスです！");
    write ? Report(text, std::to_string(item), CurrentEventLocation())
          : Report(text, CurrentEventLocation(), "");
  }
  return type >= 0 && entry >= 0 && item >= 0;
}

// Each "\d[n]" of an item name becomes the decimal text of n + item, searched again from the start after
// each replacement. A "\d[" that no "]" closes is dropped, so that the search ends.
std::string ExpandItemNumbers(std::string name, int32_t item) {
  // For item 4, "HP\d[1]" becomes "HP5". Each pass takes out at least one backslash and puts none
  // in, so the loop ends even when a removal joins the text around it into a new "\d[".
  constexpr std::string_view kOpen = "\\d[";
  for (size_t at = name.find(kOpen); at != std::string::npos; at = name.find(kOpen)) {
    const size_t close = name.find(']', at + kOpen.size());
    if (close == std::string::npos) {
      name.erase(at, kOpen.size());
      continue;
    }
    const int64_t n =
        ParseTextNumber(std::string_view(name).substr(at + kOpen.size(), close - at - kOpen.size()));
    name.replace(at, close + 1 - at, std::to_string(int32_t(uint32_t(n + item))));
  }
  return name;
}

// Replaces (0) or appends to (1) the text of a place; other operators leave it.
void WriteText(Zere_Interpreter& in, int32_t id, int32_t op, const std::string& text) {
  if (op == 0) in.SetString(id, text);
  if (op == 1) in.SetString(id, in.GetString(id) + text);
}

// The old value is read first because most operators combine it with the new one; with operators
// 8-15 the place is not written at all.
void WriteNumber(Zere_Interpreter& in, int32_t id, int32_t op, int32_t value) {
  int32_t x = in.GetValue(id);
  if (ApplyOperator(op, x, value)) in.SetValue(id, x);
}

// Entry -2 resets the whole changeable type (back to its loaded entry count first), otherwise one entry.
void ResetChangeableEntries(int32_t type, int32_t entry) {
  if (entry != kResetForm) return ResetChangeableDbEntry(type, entry);
  if (type < 0) {
    return Report(TranslateText(u"DB操作：タイプ番号がマイナスです！"), std::to_string(type),
                  CurrentEventLocation());
  }
  if (!gChangeableDatabase.HasType(type)) return ResetChangeableDbEntry(type, 0);  // reports the missing type
  if (size_t(type) >= gChangeableDbEntryCounts.size()) return;  // a type the loaded files did not hold
  // The count is restored before the loop so that it covers the loaded entries: a type loaded with
  // 20 entries and since cut to 15 gets all 20 reset, not just the 15 left.
  gChangeableDatabase.SetEntryCount(type, gChangeableDbEntryCounts[size_t(type)]);
  const int32_t count = gChangeableDatabase.GetEntryCount(type);
  for (int32_t e = 0; e < count; ++e) ResetChangeableDbEntry(type, e);
}

void DatabaseWrite(Zere_Interpreter& in, int32_t type, int32_t entry, int32_t item) {
  const EventCommand& c = *in.currentCommand;
  // The low four bits of the word are the form of the source and the next four the operator: 0x21
  // means indirect (1) and subtract (2).
  const int32_t word = c.Arg(4), form = word & 0xF, op = word >> 4 & 0xF, code = DatabaseCode(word);
  // Resets come before the negative check, which would otherwise report the -2 that asks for them.
  // An entry that arrives as -2 resets the whole type; entry 5 with -2 as the item argument resets
  // entry 5 alone.
  if (c.Arg(2) == kResetForm || c.Arg(3) == kResetForm) return ResetChangeableEntries(type, entry);
  // The code must be tested before CellId uses it as an index into kCellBases.
  if (!CheckNotNegative(type, entry, item, true) || code >= DATABASE_CODE_COUNT) return;
  const int32_t cell = CellId(code, type, entry, item);
  if (cell == 0) return;
  if (IsIntegerVariableId(cell)) {
    int32_t x = in.GetValue(cell), source = c.Arg(5);
    // Indirect adds one lookup: when argument 5 names a variable that holds the ID of another, it
    // is the value of that other variable that reaches the cell. In the plain form argument 5 is
    // itself the source.
    if (form == kFormIndirect) source = in.GetValue(c.Arg(5));
    if (form == kFormText)
      return Report(TranslateText(u"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"),
                    CurrentEventLocation(), "");
    if (form > kFormText) return;
    if (!IsIntegerVariableId(source)) {
      if (form == kFormPlain)
        return Report(TranslateText(u"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"),
                      CurrentEventLocation(), "");
      return Report(TranslateText(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                    FormatText(TranslateText(u"代入先 %d"), cell), CurrentEventLocation());
    }
    if (ApplyOperator(op, x, in.GetValue(source))) in.SetValue(cell, x);
    return;
  }
  // From here on the cell holds text, so the kinds are tested the other way round: a numeric
  // source is the error. Only the operators that replace or append have an effect.
  std::string operand;
  if (form == kFormText) {
    operand = in.CompileHere(c.texts.empty() ? std::string() : c.texts[0]);
  } else if (form == kFormPlain || form == kFormIndirect) {
    const int32_t source = form == kFormPlain ? c.Arg(5) : in.GetValue(c.Arg(5));
    if (IsIntegerVariableId(source)) {
      if (form == kFormPlain)
        return Report(TranslateText(u"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"),
                      CurrentEventLocation(), std::to_string(cell));
      return Report(TranslateText(u"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"),
                    CurrentEventLocation(), "");
    }
    operand = in.GetString(source);
  } else {
    return;
  }
  WriteText(in, cell, op, operand);
}

void DatabaseRead(Zere_Interpreter& in, int32_t type, int32_t entry, int32_t item) {
  const EventCommand& c = *in.currentCommand;
  const int32_t word = c.Arg(4), op = word >> 4 & 0xF, code = DatabaseCode(word);
  const int32_t target = (word & 0xF) == kFormIndirect ? in.GetValue(c.Arg(5)) : c.Arg(5);
  const bool textTarget = !IsIntegerVariableId(target);
  // CommandDatabase passes on only codes below DATABASE_CODE_COUNT; this dereference and the
  // lookups in kCellBases and kNames depend on it.
  const Database& db = *DatabaseOfCode(code);
  // Names, or with the name bit the number found.
  auto name = [&](int32_t bit, const char16_t* error, int32_t number, auto text) {
    // With the name bit the question is reversed: the command gave a name, and the number it was
    // resolved to is the result, so the target must be numeric.
    if (word & bit) {
      if (textTarget)
        return Report(TranslateText(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                      CurrentEventLocation(), "");
      return WriteNumber(in, target, op, number);
    }
    if (!textTarget) return Report(FormatText(TranslateText(error), target), CurrentEventLocation(), "");
    // The text comes as a callable so that the database is asked for the name only once the target
    // is known to take text.
    WriteText(in, target, op, in.CompileHere(text()));
  };
  const int32_t a2 = c.Arg(2), a3 = c.Arg(3);
  // The raw arguments choose the form, not the resolved numbers. Both at -3 must be tested first,
  // since either test below would also match; then -3 as the item asks for the entry's name, and
  // -3 as the entry for the item's name.
  if (a2 == kNameForm && a3 == kNameForm) {
    return name(kTypeByName,
                u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)", type,
                [&] { return db.GetTypeName(in.GetValue(c.Arg(1))); });
  }
  if (a3 == kNameForm) {
    return name(kEntryByName,
                u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を%dに)", entry,
                [&] { return db.GetEntryName(type, entry, 0); });
  }
  if (a2 == kNameForm) {
    return name(kItemByName,
                u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)", item,
                [&] { return ExpandItemNumbers(db.GetItemName(type, item), item); });
  }
  if (a2 == kCountForm || a3 == kCountForm) {
    // An item argument of -1 wins when both are -1 and gives the number of items; otherwise the
    // number of entries is read.
    int32_t count = a3 == kCountForm ? db.GetItemCount(type) : db.GetEntryCount(type);
    if (a3 != kCountForm && count == -1) {
      static const char16_t* const kNames[] = {u"可変DB タイプ%d", u"ｼｽﾃﾑDB タイプ%d", u"ユーザDB タイプ%d"};
      return Report(TranslateText(u"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません "),
                    FormatText(TranslateText(kNames[code]), type), CurrentEventLocation());
    }
    // The spare entries are hidden from the game: a system type 2 that holds 35 entries is
    // answered as 25.
    if (a3 != kCountForm && code == DATABASE_CODE_SYSTEM && type >= 1 && type <= 3)
      count -= kSpareSoundEntries;
    return WriteNumber(in, target, op, count);
  }
  if (!CheckNotNegative(type, entry, item, false)) return;
  const int32_t cell = CellId(code, type, entry, item);
  if (cell == 0) return;
  if (!IsIntegerVariableId(cell)) {
    if (!textTarget) {
      return Report(
          FormatText(
              TranslateText(u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)"),
              cell, target),
          CurrentEventLocation(), "");
    }
    // Stored text passes through CompileHere on the way out, so codes kept in the cell are worked
    // out at the time of reading.
    return WriteText(in, target, op, in.CompileHere(in.GetString(cell)));
  }
  if (textTarget) {
    return Report(TranslateText(u"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました"),
                  FormatText(TranslateText(u"代入先 %d 代入元 %d"), target, cell), CurrentEventLocation());
  }
  WriteNumber(in, target, op, in.GetValue(cell));
}

}  // namespace

void Zere_Interpreter::CommandDatabase() {
  const EventCommand& c = *currentCommand;
  const int32_t word = c.Arg(4);
  int32_t type = GetValue(c.Arg(1)), entry = GetValue(c.Arg(2)), item = GetValue(c.Arg(3));
  const int32_t code = DatabaseCode(word);
  // The item goes by pointer because the commands that work on whole entries pass null there.
  if (!ResolveDatabaseNames(c, code, type, entry, &item)) return;
  // A write goes on without a test of the code, because resets do not use it; DatabaseWrite tests
  // it after them. Reads need it at once, so it is tested here.
  if (Direction(word) == 0) return DatabaseWrite(*this, type, entry, item);
  if (Direction(word) == 1 && code < DATABASE_CODE_COUNT) DatabaseRead(*this, type, entry, item);
}
