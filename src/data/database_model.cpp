/*
 * Defines the global databases and the smallest shape a type and its definition start with, and
 * refits entries when a type's item kinds change.
 */
#include "data/database.h"

#include <numeric>

Database gUserDatabase;
Database gChangeableDatabase;
Database gSystemDatabase;
int32_t gDatabaseFileVersion = DATABASE_VERSION_DEFAULT;
bool gDatabaseSaveMode = false;
int32_t gDatabaseRangeError = 0;

// The entry has no integer cell and one string cell, which must agree with the single item of kind
// 2000.
DatabaseType::DatabaseType() : itemKinds{2000}, entries(1, 0, 1) {}

int32_t DatabaseType::CountIntItems() const {
  int32_t n = 0;
  for (int32_t kind : itemKinds) n += IsIntItemKind(kind);
  return n;
}

int32_t DatabaseType::CountStringItems() const {
  int32_t n = 0;
  for (int32_t kind : itemKinds) n += IsStringItemKind(kind);
  return n;
}

void DatabaseType::FitEntriesToItems() {
  const int32_t intCount = CountIntItems();
  const int32_t stringCount = CountStringItems();
  if (intCount == entries.IntCount() && stringCount == entries.StringCount()) return;
  std::vector<int32_t> intFrom(static_cast<size_t>(intCount));
  std::vector<int32_t> stringFrom(static_cast<size_t>(stringCount));
  // Each cell maps to its own index. Going from 2 integer cells to 3, the first two are kept and
  // index 2 finds no old cell, so it becomes 0.
  std::iota(intFrom.begin(), intFrom.end(), 0);
  std::iota(stringFrom.begin(), stringFrom.end(), 0);
  entries.Reshape(intFrom, std::vector<int32_t>(intFrom.size(), 0), stringFrom);
}

DatabaseTypeDef::DatabaseTypeDef() : itemBytes(size_t(DATABASE_ITEM_PLACES), 0) {
  entryNames.resize(1);
  ResizeItems(1);
}

void DatabaseTypeDef::ResizeItems(size_t count) {
  itemNames.resize(count);
  itemMemos.resize(count);
  itemTextLists.resize(count);
  itemValueLists.resize(count);
  itemDefaults.resize(count, 0);
}

// Even a temporary Database resets these two globals, so a loaded version must be saved before
// another is constructed.
Database::Database() {
  gDatabaseFileVersion = DATABASE_VERSION_DEFAULT;
  gDatabaseSaveMode = false;
}
