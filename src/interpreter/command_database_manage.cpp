// Commands 251 and 252: a range of a type's entries read from or written to a CSV file, and entries of a
// changeable type inserted, removed or copied.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/database_changeable.h"
#include "data/database_names.h"
#include "files/exe_folder.h"
#include "files/safe_path.h"
#include "interpreter/database_command_names.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "text/decompile_text.h"

using namespace dbcmd;

namespace {

// A negative type or position is reported; true when neither is negative.
bool CheckTypeAndPosition(int32_t type, int32_t position) {
  if (type < 0) {
    ShowRuntimeError(true, TranslateText(u"DB操作：タイプ番号がマイナスです！"), CurrentEventLocation(), "");
  }
  if (position < 0) {
    ShowRuntimeError(true,
                     FormatText(TranslateText(u"DB操作：データ番号がマイナスです！ => データ %d"), position),
                     CurrentEventLocation(), "");
  }
  return type >= 0 && position >= 0;
}

// The common start of both commands: type, position and names; false when the command ends. After a
// negative type or position 251 ends, so that no CSV transfer runs on negative numbers; 252 goes on, and
// its entry operations refuse them.
bool StartManage(Zere_Interpreter& in, int32_t& type, int32_t& position, bool endOnNegative) {
  const EventCommand& c = *in.currentCommand;
  type = in.GetValue(c.Arg(1));
  position = in.GetValue(c.Arg(2));
  if (!ResolveDatabaseNames(c, DatabaseCode(c.Arg(4)), type, position, nullptr)) return false;
  return CheckTypeAndPosition(type, position) || !endOnNegative;
}

// The CSV file's name with its variable codes replaced, or empty after refusing it.
std::string CsvFileName(Zere_Interpreter& in) {
  const EventCommand& c = *in.currentCommand;
  const std::string name = DecompileText(in.CompileHere(c.texts.empty() ? std::string() : c.texts[0]));
  if (IsSafeRelativePath(name, 1)) return name;
  ShowRuntimeError(
      true, TranslateText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
      name, CurrentEventLocation());
  return {};
}

// Reads `count` rows into the type from `position` on; a range that reaches the type's end first learns
// the file's rows and grows the type to hold them.
void ImportRows(Database& db, const std::string& name, int32_t type, int32_t position, int32_t count) {
  if (int64_t{position} + count >= db.GetEntryCount(type)) {
    const int32_t rows = db.ImportCsv(name, type, position, count, false);
    if (int64_t{position} + rows >= db.GetEntryCount(type)) db.SetEntryCount(type, position + rows);
  }
  db.ImportCsv(name, type, position, count, true);
}

void ExportRows(Database& db, const std::string& name, int32_t type, int32_t position, int32_t count) {
  if (int64_t{count} >= int64_t{db.GetEntryCount(type)} - position) count = db.GetEntryCount(type) - position;
  CreatePathFolders(name, GetExeFolder());
  db.ExportCsv(name, type, position, count);
}

void ReportCopyRange(int32_t type, int32_t entry) {
  ShowRuntimeError(
      true,
      FormatText(TranslateText(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています"),
                 gChangeableDatabase.DisplayName().c_str(), type, entry),
      CurrentEventLocation(), "");
}

}  // namespace

void Zere_Interpreter::CommandDatabaseManage() {
  const int32_t word = currentCommand->Arg(4);
  Database* db = DatabaseOfCode(DatabaseCode(word));
  if (!db) {
    ShowRuntimeError(true, TranslateText(u"DB操作：CSV読み書き　データベース指定がおかしいです"),
                     CurrentEventLocation(), "");
    return;
  }
  int32_t type = 0, position = 0;
  if (!StartManage(*this, type, position, true)) return;
  const int32_t count = GetValue(currentCommand->Arg(3));
  if (count <= 0) return;
  const std::string name = CsvFileName(*this);
  if (name.empty()) return;
  if (Direction(word) == 0) ImportRows(*db, name, type, position, count);
  if (Direction(word) == 1) ExportRows(*db, name, type, position, count);
}

void Zere_Interpreter::CommandDatabaseInsert() {
  const int32_t word = currentCommand->Arg(4);
  if (DatabaseCode(word) != DATABASE_CODE_CHANGEABLE) {
    ShowRuntimeError(true,
                     TranslateText(u"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません"),
                     CurrentEventLocation(), "");
    return;
  }
  int32_t type = 0, position = 0;
  if (!StartManage(*this, type, position, false)) return;
  int32_t n = GetValue(currentCommand->Arg(3));
  const int32_t entries = gChangeableDatabase.GetEntryCount(type);
  switch (Direction(word)) {
    case 0:  // insert, up to the most entries a type holds; a missing type counts as empty
      n = std::min(n, CHANGEABLE_DB_MAX_ENTRIES - std::max(entries, 0));
      if (n > 0 && InsertChangeableDbEntries(type, position, n)) {
        ShiftDatabaseEntryNames(DATABASE_CODE_CHANGEABLE, type, position, n);
      }
      return;
    case 1:  // remove, up to the type's last entry
      if (n <= 0 || type < 0 || position < 0 || position >= entries) return;
      n = std::min(n, entries - position);
      if (RemoveChangeableDbEntries(type, position, n)) {
        ShiftDatabaseEntryNames(DATABASE_CODE_CHANGEABLE, type, position, -n);
      }
      return;
    case 2:  // copy entry n over the entry at the position
      if (!CopyChangeableDbEntry(type, std::max(n, 0), position)) {
        const bool target = position >= 0 && position < CHANGEABLE_DB_MAX_ENTRIES;
        ReportCopyRange(type, gChangeableDatabase.HasType(type) && target ? std::max(n, 0) : position);
      }
      return;
    default:
      return;
  }
}
