/*
 * Reads and writes single database cells by type, entry and item number, and changes how many
 * entries a type has. The item's kind turns an item number into an index among the entry's integer
 * or string cells. Reads go through LocateCell, which reports bad places and raises
 * gDatabaseRangeError; writes go through TypeOfPlace, which stays silent. A changeable database
 * without types is reported by reads and writes alike. Growing a type fills its new integer cells
 * through WriteItemDefaults.
 */
#include "data/database.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"

namespace {

constexpr char ERROR_TEXT[] = "<<ERROR>>";

enum CellStatus { CELL_FOUND, CELL_NO_DATABASE, CELL_BAD_TYPE, CELL_PAST_END, CELL_BAD_ITEM };

// Raises gDatabaseRangeError along with the message; SetEntryCount calls ShowRuntimeError directly
// and so leaves the flag alone.
void Report(std::string line1, std::string line2, std::string line3) {
  ShowRuntimeError(true, std::move(line1), std::move(line2), std::move(line3));
  gDatabaseRangeError = 1;
}

void ReportBadItem(const Database& db, int32_t type, int32_t entry, int32_t item) {
  Report(TranslateText(u"エラー：存在しない内容番号を読みに行っています"),
         FormatText(TranslateText(u"【%s】タイプ %d データ番号%d 項目%d(Max%d種)"), db.DisplayName().c_str(),
                    type, entry, item, db.GetItemCount(type)),
         CurrentEventLocation());
}

// A changeable database that a loaded save left without types: every read and write reports it.
bool ReportMissingChangeable(const Database& db) {
  if (db.kind != DATABASE_KIND_CHANGEABLE || !db.types.empty()) return false;
  Report(TranslateText(u"【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！"),
         TranslateText(
             u"※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには可変DBが保存されません"),
         CurrentEventLocation());
  return true;
}

// The checks a cell read makes, in order, with their reports. `kind` receives the item's kind (0 when the
// item does not exist). An entry past the end of a changeable type is not reported.
CellStatus LocateCell(Database& db, int32_t type, int32_t entry, int32_t item, DatabaseEntries*& entries,
                      int32_t& kind) {
  entries = nullptr;
  kind = 0;
  // Comes first because without types any type number would fail the next check and be reported as
  // a bad number instead.
  if (ReportMissingChangeable(db)) return CELL_NO_DATABASE;
  if (!db.HasType(type)) {
    Report(FormatText(TranslateText(u"【%s】エラー：存在しないタイプ番号 %d を読みに行っています"),
                      db.DisplayName().c_str(), type),
           CurrentEventLocation(), "");
    return CELL_BAD_TYPE;
  }
  DatabaseType& t = db.types[size_t(type)];
  const bool itemExists = item >= 0 && size_t(item) < t.itemKinds.size();
  // Filled in before the entry check, so that ReadString can still tell a string item from others
  // when the entry is past the end.
  if (itemExists) kind = t.itemKinds[size_t(item)];
  if (entry < 0 || size_t(entry) >= t.entries.size()) {
    if (db.kind != DATABASE_KIND_CHANGEABLE) {
      Report(
          FormatText(TranslateText(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています"),
                     db.DisplayName().c_str(), type, entry),
          CurrentEventLocation(), "");
    }
    return CELL_PAST_END;
  }
  if (!itemExists) {
    ReportBadItem(db, type, entry, item);
    return CELL_BAD_ITEM;
  }
  entries = &t.entries;
  return CELL_FOUND;
}

// The type of a place inside it, with the item's kind; null (no report) for any number outside it.
DatabaseType* TypeOfPlace(Database& db, int32_t type, int32_t entry, int32_t item, int32_t& kind) {
  if (!db.HasType(type)) return nullptr;
  DatabaseType& t = db.types[size_t(type)];
  if (entry < 0 || size_t(entry) >= t.entries.size() || item < 0 || size_t(item) >= t.itemKinds.size()) {
    return nullptr;
  }
  kind = t.itemKinds[size_t(item)];
  return &t;
}

}  // namespace

std::string Database::DisplayName() const {
  switch (kind) {
    case DATABASE_KIND_USER:
      return TranslateText(u"ユーザDB");
    case DATABASE_KIND_CHANGEABLE:
      return TranslateText(u"可変DB");
    case DATABASE_KIND_SYSTEM:
      return TranslateText(u"システムDB");
    default:
      return "Error DB";
  }
}

int32_t Database::GetEntryCount(int32_t type) const {
  return HasType(type) ? int32_t(types[size_t(type)].entries.size()) : -1;
}

int32_t Database::GetItemCount(int32_t type) const {
  return HasType(type) ? int32_t(types[size_t(type)].itemKinds.size()) : 0;
}

int32_t Database::ItemDefault(int32_t type, int32_t item) const {
  if (type < 0 || size_t(type) >= definitions.size() || item < 0) return 0;
  const std::vector<int32_t>& defaults = definitions[size_t(type)].itemDefaults;
  return size_t(item) < defaults.size() ? defaults[size_t(item)] : 0;
}

int32_t* Database::GetIntCellPointer(int32_t type, int32_t entry, int32_t item) {
  int32_t kind;
  // `kind` is set only when a type comes back, so `t` has to be tested first. Item kind 1003 leads
  // to integer cell 3.
  DatabaseType* t = TypeOfPlace(*this, type, entry, item, kind);
  // Null also when the kind names a cell the entries lack (a damaged file).
  return t && IsIntItemKind(kind) ? t->entries.IntCell(size_t(entry), kind - 1000) : nullptr;
}

std::string* Database::GetStringCellPointer(int32_t type, int32_t entry, int32_t item) {
  int32_t kind;
  DatabaseType* t = TypeOfPlace(*this, type, entry, item, kind);
  return t && IsStringItemKind(kind) ? t->entries.StringCell(size_t(entry), kind - 2000) : nullptr;
}

int32_t Database::ReadInt(int32_t type, int32_t entry, int32_t item) {
  DatabaseEntries* entries;
  int32_t kind;
  const CellStatus status = LocateCell(*this, type, entry, item, entries, kind);
  // Applies to all three databases, though the user and system ones have reported the entry by
  // now: entry 12 of a 10-entry type whose item defaults to 5 reads as 5.
  if (status == CELL_PAST_END) return ItemDefault(type, item);
  if (status != CELL_FOUND || !IsIntItemKind(kind)) return 0;
  const int32_t* cell = entries->IntCell(size_t(entry), kind - 1000);
  if (!cell) {
    ReportBadItem(*this, type, entry, item);
    return 0;
  }
  return *cell;
}

std::string Database::ReadString(int32_t type, int32_t entry, int32_t item, std::string* copyTo) {
  DatabaseEntries* entries;
  int32_t kind;
  const CellStatus status = LocateCell(*this, type, entry, item, entries, kind);
  // Unlike in ReadInt, the database matters here: a changeable one gives the empty text for a
  // string item, the others fall through to the error text. `this->kind` is spelled out because
  // the local `kind` hides the member.
  if (status == CELL_PAST_END && this->kind == DATABASE_KIND_CHANGEABLE) {
    return IsStringItemKind(kind) ? std::string() : ERROR_TEXT;
  }
  if (status != CELL_FOUND || !IsStringItemKind(kind)) return ERROR_TEXT;
  const std::string* cell = entries->StringCell(size_t(entry), kind - 2000);
  if (!cell) {
    ReportBadItem(*this, type, entry, item);
    return ERROR_TEXT;
  }
  // Reached only for a found cell, so other outcomes leave `copyTo` as it was.
  if (copyTo && copyTo != cell) *copyTo = *cell;
  return *cell;
}

// Writes refuse a place outside the type, or of the other class, with false and no report of their own:
// the caller knows what the number meant and reports it in its words.
bool Database::WriteInt(int32_t type, int32_t entry, int32_t item, int32_t value) {
  // True although nothing was written: the report is already made, and false would ask the caller
  // for another.
  if (ReportMissingChangeable(*this)) return true;
  int32_t* cell = GetIntCellPointer(type, entry, item);
  if (!cell) return false;
  *cell = value;
  return true;
}

bool Database::WriteString(int32_t type, int32_t entry, int32_t item, const std::string& text) {
  if (ReportMissingChangeable(*this)) return true;
  std::string* cell = GetStringCellPointer(type, entry, item);
  if (!cell) return false;
  *cell = text;
  return true;
}

void Database::WriteItemDefaults(int32_t type, int32_t first, int32_t end, int32_t itemLimit) {
  if (!HasType(type)) return;
  DatabaseType& t = types[size_t(type)];
  // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge number
  // covering every item.
  const size_t items = std::min(t.itemKinds.size(), size_t(std::max(itemLimit, 0)));
  for (int32_t e = std::max(first, 0); e < end && size_t(e) < t.entries.size(); ++e) {
    for (size_t i = 0; i < items; ++i) {
      const int32_t kind = t.itemKinds[i];
      if (!IsIntItemKind(kind)) continue;
      // The default goes by item number, the cell by kind: with kinds 2000 and 1000, the default
      // of item 1 lands in integer cell 0.
      if (int32_t* cell = t.entries.IntCell(size_t(e), kind - 1000)) *cell = ItemDefault(type, int32_t(i));
    }
  }
}

void Database::SetEntryCount(int32_t type, int32_t count) {
  if (!HasType(type)) {
    ShowRuntimeError(
        true,
        FormatText(TranslateText(u"このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい"),
                   type),
        CurrentEventLocation(), "");
    return;
  }
  if (count < 0) count = 0;
  DatabaseType& t = types[size_t(type)];
  const int32_t old = int32_t(t.entries.size());
  t.entries.Resize(size_t(count));
  if (size_t(type) < definitions.size()) {
    // Growing appends one name per new entry to the names there are; shrinking cuts them to the count.
    std::vector<std::string>& names = definitions[size_t(type)].entryNames;
    names.resize(count > old ? names.size() + size_t(count - old) : size_t(count));
  }
  // Must precede the defaults, because WriteItemDefaults skips cells that the entries lack.
  t.FitEntriesToItems();
  // When shrinking, `old` is not below `count`, so the loop does nothing and the kept entries hold
  // their values.
  WriteItemDefaults(type, old, count, GetItemCount(type));
}
