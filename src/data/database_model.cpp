#include "data/database.h"

Database gUserDatabase;
Database gChangeableDatabase;
Database gSystemDatabase;
int32_t gDatabaseFileVersion = DATABASE_VERSION_DEFAULT;
bool gDatabaseSaveMode = false;
int32_t gDatabaseRangeError = 0;

DatabaseRecord::DatabaseRecord() : strings(1) {}

DatabaseType::DatabaseType() : itemKinds{2000}, entries(1) {}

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

Database::Database() {
  gDatabaseFileVersion = DATABASE_VERSION_DEFAULT;
  gDatabaseSaveMode = false;
}
