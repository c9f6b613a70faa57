#include "data/database_save.h"

#include "data/database.h"
#include "data/database_load.h"
#include "data/database_source.h"
#include "files/save_buffer.h"
#include "files/saved_text_upgrade.h"

namespace {

// Smallest type block: layout code, naming mode, item count and entry count.
constexpr int64_t TYPE_BLOCK_MIN_BYTES = 16;

// The save buffer as a source. Every read is tested against the bytes left; the first short read sets the
// buffer's overrun flag, which fails every later read.
class SaveBufferSource final : public DatabaseSource {
 public:
  bool ReadInt(int32_t& out) override { return gSaveBuffer.ReadInt(out); }
  bool ReadInts(int32_t* out, int32_t count) override {
    if (!Fits(count, 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
      if (!gSaveBuffer.ReadInt(out[i])) return false;
    }
    return true;
  }
  bool ReadText(std::string& out) override {
    if (!gSaveBuffer.ReadText32(out)) return false;
    if (gSaveBuffer.saveVersion < SAVE_VERSION_COMPILED_TEXT) out = UpgradeSavedText(out);
    return true;
  }
  bool Fits(int64_t count, int64_t minBytes) override {
    if (!gSaveBuffer.overrun && CountFits(count, minBytes, gSaveBuffer.Remaining())) return true;
    gSaveBuffer.overrun = true;
    return false;
  }
};

SaveBufferSource gSaveBufferSource;

// Sets gDatabaseSaveMode for its lifetime, so every path out clears it.
class SaveModeScope {
 public:
  SaveModeScope() { gDatabaseSaveMode = true; }
  ~SaveModeScope() { gDatabaseSaveMode = false; }
  SaveModeScope(const SaveModeScope&) = delete;
  SaveModeScope& operator=(const SaveModeScope&) = delete;
};

bool ReadTypes(Database& target) {
  SaveModeScope saveMode;
  gSaveBufferSource.BeginSource();
  uint8_t tag = 0;
  int32_t typeCount = 0;
  if (!gSaveBuffer.ReadByte(tag) || !gSaveBuffer.ReadInt(typeCount)) return false;
  if (!gSaveBufferSource.Fits(typeCount, TYPE_BLOCK_MIN_BYTES)) return false;
  target.types.assign(size_t(typeCount), DatabaseType());
  for (size_t t = 0; t < target.types.size(); ++t) {
    if (!target.types[t].Read()) {
      target.types.resize(t);
      return false;
    }
  }
  return true;
}

// A type that the save lacks, laid out as the game's files gave it: one entry with the item defaults.
void AppendMissingType(Database& target, int32_t t) {
  DatabaseType type;
  if (size_t(t) < gChangeableDbItemClasses.size()) {
    type.itemKinds.clear();
    type.entries = DatabaseEntries(1, 0, 0);
  }
  target.types.push_back(std::move(type));
  if (size_t(t) < gChangeableDbItemClasses.size()) {
    const std::vector<int32_t>& classes = gChangeableDbItemClasses[size_t(t)];
    target.ExtendItems(t, classes, int32_t(classes.size()), gChangeableDbItemDefaults[size_t(t)]);
  }
  target.definitions[size_t(t)].entryNames.resize(1);
}

void Reconcile(Database& target) {
  const int32_t saved = int32_t(target.types.size());
  const int32_t defined = int32_t(target.definitions.size());
  for (int32_t t = saved; t < defined; ++t) AppendMissingType(target, t);
  for (int32_t t = 0; t < saved && t < defined; ++t) {
    if (size_t(t) >= gChangeableDbItemClasses.size()) continue;
    const std::vector<int32_t>& classes = gChangeableDbItemClasses[size_t(t)];
    if (target.types[size_t(t)].itemKinds.size() < classes.size()) {
      target.ExtendItems(t, classes, int32_t(classes.size()), gChangeableDbItemDefaults[size_t(t)]);
    }
  }
}

}  // namespace

DatabaseSource& SaveBufferDatabaseSource() { return gSaveBufferSource; }

void DatabaseType::SaveEntry(size_t entry) const {
  // As many cells as the items count: cells the entry lacks (items set without laying the entries out
  // again) are written as 0 and as an empty text, so the block always matches the item kinds.
  const int32_t intCount = CountIntItems();
  const int32_t stringCount = CountStringItems();
  for (int32_t i = 0; i < intCount; ++i) {
    gSaveBuffer.WriteInt(i < entries.IntCount() ? entries.Ints(entry)[i] : 0);
  }
  for (int32_t s = 0; s < stringCount; ++s) {
    gSaveBuffer.WriteText32(s < entries.StringCount() ? std::string_view(entries.Strings(entry)[s]) : "");
  }
}

void DatabaseType::Save() {
  layoutCode = -2;
  gSaveBuffer.WriteInt(layoutCode);
  gSaveBuffer.WriteInt(namingMode);
  gSaveBuffer.WriteInt(int32_t(itemKinds.size()));
  for (int32_t kind : itemKinds) gSaveBuffer.WriteInt(kind);
  gSaveBuffer.WriteInt(int32_t(entries.size()));
  for (size_t e = 0; e < entries.size(); ++e) SaveEntry(e);
}

void SaveChangeableDb(Database& db) {
  gSaveBuffer.WriteByte(CHANGEABLE_DB_SAVE_TAG);
  gSaveBuffer.WriteInt(int32_t(db.types.size()));
  SaveModeScope saveMode;
  for (DatabaseType& type : db.types) type.Save();
}

void LoadChangeableDbFromSave(Database& target) {
  if (!ReadTypes(target)) return;
  // The ".project" is read as the game's own ".dat" asked, not as whichever data file was read last.
  target.LoadDefinitions("BasicData/CDataBase", gChangeableDbFileVersion, gChangeableDbUtf8);
  if (!target.types.empty()) Reconcile(target);
}
