/*
 * Loads the global databases in a fixed order and then copies the shape of the changeable one into
 * separate lists, which later changes to that database do not touch.
 */
#include "data/database_load.h"

#include "data/database.h"
#include "files/file_data_stream.h"

std::vector<int32_t> gChangeableDbEntryCounts;
std::vector<std::vector<int32_t>> gChangeableDbItemClasses;
std::vector<std::vector<int32_t>> gChangeableDbItemDefaults;
int32_t gChangeableDbFileVersion = DATABASE_VERSION_DEFAULT;
bool gChangeableDbUtf8 = false;

namespace {

void RecordChangeableShape() {
  const Database& db = gChangeableDatabase;
  gChangeableDbEntryCounts.clear();
  gChangeableDbItemClasses.assign(db.types.size(), {});
  gChangeableDbItemDefaults.assign(db.types.size(), {});
  for (size_t t = 0; t < db.types.size(); ++t) {
    const DatabaseType& type = db.types[t];
    gChangeableDbEntryCounts.push_back(int32_t(type.entries.size()));
    for (size_t i = 0; i < type.itemKinds.size(); ++i) {
      // Integer division keeps the thousands, so kind 2003 is recorded as 2.
      gChangeableDbItemClasses[t].push_back(type.itemKinds[i] / 1000);
      gChangeableDbItemDefaults[t].push_back(db.ItemDefault(int32_t(t), int32_t(i)));
    }
  }
}

}  // namespace

void LoadDatabases(bool systemAndUserOnly) {
  // Constructing a Database also turns gDatabaseSaveMode off, so the loads below read from files.
  gSystemDatabase = Database();
  gUserDatabase = Database();
  gUserDatabase.kind = DATABASE_KIND_USER;
  gSystemDatabase.kind = DATABASE_KIND_SYSTEM;
  gSystemDatabase.Load("BasicData/SysDataBase");
  gUserDatabase.Load("BasicData/DataBase");
  for (int32_t t = FIRST_SOUND_LIST_TYPE; t < FIRST_SOUND_LIST_TYPE + SOUND_LIST_COUNT; ++t) {
    // Must follow the load, which sets the entry count: 20 sounds become 30. The reset above keeps
    // the spares from adding up over repeated loads.
    gSystemDatabase.SetEntryCount(t, gSystemDatabase.GetEntryCount(t) + SPARE_SOUND_ENTRIES);
  }
  if (systemAndUserOnly) return;
  gChangeableDatabase = Database();
  gChangeableDatabase.Load("BasicData/CDataBase");
  // Taken right after the load, since constructing or loading another Database overwrites this
  // global.
  gChangeableDbFileVersion = gDatabaseFileVersion;
  gChangeableDbUtf8 = gFileDataStream.utf8;
  RecordChangeableShape();
}
