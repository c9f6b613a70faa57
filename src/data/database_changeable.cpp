#include "data/database_changeable.h"

#include <algorithm>

#include "data/database.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"

namespace {

void ReportReset(const char* format, int32_t number) {
  ShowRuntimeError(true, FormatText(format, number), CurrentEventLocation(), "");
}

void ReportNegativeResetEntry(int32_t entry) {
  ReportReset(TranslateText(u"DB初期化:初期化しようとしたデータ番号 %d はマイナスです"), entry);
}

// Cells sized to the type's integer and string items: zeros, empty texts, then the integer defaults of the
// items numbered below the number of cells (an integer item after items without cells keeps 0).
void ResetRecord(Database& db, int32_t type, int32_t entry) {
  DatabaseType& t = db.types[size_t(type)];
  t.FitEntriesToItems();
  t.entries.Clear(size_t(entry));
  db.WriteItemDefaults(type, entry, entry + 1, t.CountIntItems() + t.CountStringItems());
}

}  // namespace

void ResetChangeableDbEntry(int32_t type, int32_t entry) {
  Database& db = gChangeableDatabase;
  if (type >= int32_t(db.types.size())) {
    ReportReset(TranslateText(u"DB初期化:初期化しようとしたタイプ番号%dがありません"), type);
    if (entry < 0) ReportNegativeResetEntry(entry);
    return;
  }
  if (type < 0 || entry < 0 || entry >= db.GetEntryCount(type)) {
    if (entry < 0) ReportNegativeResetEntry(entry);
    return;
  }
  ResetRecord(db, type, entry);
}

bool InsertChangeableDbEntries(int32_t type, int32_t position, int32_t count) {
  Database& db = gChangeableDatabase;
  if (type < 0 || position < 0 || count < 0) return false;
  // The type ends with max(current, position) + count entries; a large position must not pass the cap
  // either, else one command could ask for two billion records.
  const int64_t current = db.GetEntryCount(type);
  if (count + current > CHANGEABLE_DB_MAX_ENTRIES || count + int64_t(position) > CHANGEABLE_DB_MAX_ENTRIES) {
    return false;
  }
  if (!db.HasType(type) || current <= position) {
    db.SetEntryCount(type, position);
    if (!db.HasType(type)) return false;
  }
  DatabaseType& t = db.types[size_t(type)];
  t.FitEntriesToItems();
  t.entries.Insert(size_t(position), size_t(count));
  // Defaults as a reset gives them: items numbered below the number of cells.
  db.WriteItemDefaults(type, position, position + count, t.CountIntItems() + t.CountStringItems());
  return true;
}

bool RemoveChangeableDbEntries(int32_t type, int32_t position, int32_t count) {
  Database& db = gChangeableDatabase;
  if (type < 0 || position < 0 || count < 0 || !db.HasType(type)) return false;
  DatabaseEntries& entries = db.types[size_t(type)].entries;
  if (int64_t{position} + count > int64_t(entries.size())) return false;
  entries.Erase(size_t(position), size_t(count));
  return true;
}

bool CopyChangeableDbEntry(int32_t type, int32_t source, int32_t target) {
  Database& db = gChangeableDatabase;
  if (!db.HasType(type) || target < 0 || target >= CHANGEABLE_DB_MAX_ENTRIES || source < 0 ||
      source >= db.GetEntryCount(type)) {
    return false;
  }
  if (db.GetEntryCount(type) <= target) db.SetEntryCount(type, target + 1);
  DatabaseEntries& entries = db.types[size_t(type)].entries;
  entries.SetInts(size_t(target), entries.IntsOf(size_t(source)));
  entries.SetStrings(size_t(target), entries.StringsOf(size_t(source)));
  return true;
}

void Database::ExtendItems(int32_t type, const std::vector<int32_t>& classes, int32_t count,
                           const std::vector<int32_t>& defaults) {
  if (!HasType(type) || count < 0) return;
  DatabaseType& t = types[size_t(type)];
  const std::vector<int32_t> oldKinds = t.itemKinds;
  const size_t n = size_t(count);
  t.itemKinds.resize(n, 0);
  if (size_t(type) < definitions.size()) definitions[size_t(type)].ResizeItems(n);
  int32_t intIndex = 0;
  int32_t stringIndex = 0;
  for (size_t k = 0; k < n; ++k) {
    const int32_t itemClass = k < classes.size() ? classes[k] : 0;
    int32_t& kind = t.itemKinds[k];
    if (itemClass == 1) {
      kind = 1000 + intIndex++;
    } else if (itemClass == 2) {
      kind = 2000 + stringIndex++;
    } else if (IsIntItemKind(kind) || IsStringItemKind(kind)) {
      kind = itemClass * 1000;  // an item without cells must not keep a kind that names a cell
    }
  }
  // Every entry is laid out again by the new kinds. A cell carries over only from an item of the same
  // class; an item whose class changed, or a new one, starts from its default. An old kind (any number a
  // save held) becomes a cell index only once it names a cell of the entries.
  std::vector<int32_t> intFrom(size_t(intIndex), -1), intDefault(size_t(intIndex), 0);
  std::vector<int32_t> stringFrom(size_t(stringIndex), -1);
  for (size_t k = 0; k < n; ++k) {
    const int32_t kind = t.itemKinds[k];
    const int32_t oldKind = k < oldKinds.size() ? oldKinds[k] : 0;
    if (IsIntItemKind(kind)) {
      const size_t cell = size_t(kind - 1000);
      if (IsIntItemKind(oldKind)) intFrom[cell] = oldKind - 1000;
      intDefault[cell] = k < defaults.size() ? defaults[k] : 0;
    } else if (IsStringItemKind(kind) && IsStringItemKind(oldKind)) {
      stringFrom[size_t(kind - 2000)] = oldKind - 2000;
    }
  }
  t.entries.Reshape(intFrom, intDefault, stringFrom);
}
