/*
 * Writes a database as two files and builds small databases to put in them. The .dat file holds
 * the types with their cell values and goes through WriteDataFile, while the .project file holds
 * names, memos and defaults as plain bytes without that container. The two match by position:
 * definition t describes type t. The rest resets the global databases and redirects the global
 * folder settings for the life of a scope object.
 */
#include "authoring/database_writers.h"

#include "files/text_conversion.h"
#include "messages/locale_names.h"
#include "state/startup_globals.h"

namespace test {
namespace {

void AppendText(ByteWriter& out, const std::string& text, bool utf8) {
  out.String32(utf8 ? text : std::string(Utf8ToCodePage(text.c_str(), CurrentLocaleName())));
}

void AppendTexts(ByteWriter& out, const std::vector<std::string>& texts, bool utf8) {
  out.I32(int32_t(texts.size()));
  for (const std::string& text : texts) AppendText(out, text, utf8);
}

void AppendInts(ByteWriter& out, const std::vector<int32_t>& values) {
  out.I32(int32_t(values.size()));
  for (int32_t v : values) out.I32(v);
}

}  // namespace

void AppendDatabaseTypeRecord(ByteWriter& out, const DatabaseType& type, bool utf8) {
  // A reader can tell the forms apart by the sign of the first integer: a negative one is a layout
  // code, otherwise it is already the item count that AppendInts writes.
  if (type.layoutCode < 0) out.I32(type.layoutCode);
  if (type.layoutCode <= -2) out.I32(type.namingMode);
  AppendInts(out, type.itemKinds);
  out.I32(int32_t(type.entries.size()));
  // The row width comes from the item kinds, not from the entries, because a reader knows only the
  // kinds.
  const size_t intCount = size_t(type.CountIntItems());
  const size_t stringCount = size_t(type.CountStringItems());
  const DatabaseEntries& entries = type.entries;
  for (size_t e = 0; e < entries.size(); ++e) {
    for (size_t i = 0; i < intCount; ++i) {
      // Entries may have fewer columns than the kinds ask for. With three number items and two
      // stored columns, the third is written as 0; surplus columns are left out.
      out.I32(i < size_t(entries.IntCount()) ? entries.Ints(e)[i] : 0);
    }
    for (size_t s = 0; s < stringCount; ++s) {
      // Missing text columns become empty strings, which still take a count and a terminator. An
      // entry's numbers all come before its texts, whatever the order of the item kinds.
      AppendText(out, s < size_t(entries.StringCount()) ? entries.Strings(e)[s] : std::string(), utf8);
    }
  }
}

void AppendDatabaseTypeDefRecord(ByteWriter& out, const DatabaseTypeDef& def, int32_t version, bool utf8) {
  AppendText(out, def.name, utf8);
  AppendTexts(out, def.itemNames, utf8);
  AppendTexts(out, def.entryNames, utf8);
  AppendText(out, def.memo, utf8);
  // The oldest version ends the record here, so the reader must be given the same version: nothing
  // in the record itself marks the shorter form.
  if (version == DATABASE_VERSION_OLDEST) return;
  out.I32(int32_t(def.itemBytes.size()));
  out.Bytes(def.itemBytes);
  AppendTexts(out, def.itemMemos, utf8);
  out.I32(int32_t(def.itemTextLists.size()));
  for (const auto& list : def.itemTextLists) AppendTexts(out, list, utf8);
  out.I32(int32_t(def.itemValueLists.size()));
  for (const auto& list : def.itemValueLists) AppendInts(out, list);
  AppendInts(out, def.itemDefaults);
}

std::vector<uint8_t> WriteDatabaseDat(const std::vector<DatabaseType>& types,
                                      const DatabaseFileOptions& options) {
  ByteWriter body;
  body.U8(uint8_t(options.version));
  body.I32(int32_t(types.size()));
  for (const DatabaseType& type : types) AppendDatabaseTypeRecord(body, type, options.container.utf8);
  // A negative closing value repeats the version byte; any other value replaces it, cut to its low
  // 8 bits.
  body.U8(uint8_t(options.closing < 0 ? options.version : options.closing));
  return WriteDataFile(DATA_FILE_DATABASE, body.Data(), options.container);
}

std::vector<uint8_t> WriteDatabaseProject(const std::vector<DatabaseTypeDef>& definitions, int32_t version,
                                          bool utf8) {
  ByteWriter out;
  out.I32(int32_t(definitions.size()));
  for (const DatabaseTypeDef& def : definitions) AppendDatabaseTypeDefRecord(out, def, version, utf8);
  return out.Take();
}

void WriteDatabaseFiles(const TempGameFolder& folder, const std::string& name, const Database& db,
                        const DatabaseFileOptions& options) {
  // The name may contain folders: "BasicData/DataBase" gives Data/BasicData/DataBase.dat and its
  // .project twin. Both files take version and encoding from the same options, which keeps them
  // consistent.
  folder.WriteFile("Data/" + name + ".dat", WriteDatabaseDat(db.types, options));
  folder.WriteFile("Data/" + name + ".project",
                   WriteDatabaseProject(db.definitions, options.version, options.container.utf8));
}

DatabaseType MakeDatabaseType(const std::vector<int32_t>& kinds, int32_t entryCount, int32_t namingMode) {
  DatabaseType type;
  type.itemKinds = kinds;
  type.namingMode = namingMode;
  // The kinds must be set before this line, as both column counts are derived from them.
  type.entries = DatabaseEntries(size_t(entryCount), type.CountIntItems(), type.CountStringItems());
  return type;
}

Database PlainDatabase(int32_t typeCount) {
  Database db;
  for (int32_t t = 0; t < typeCount; ++t) {
    db.types.push_back(MakeDatabaseType({1000, 1001, 1002}, 1));
    db.definitions.push_back(MakeDatabaseTypeDef("type" + std::to_string(t), {"a", "b", "c"}, {"entry"}));
  }
  return db;
}

DatabaseTypeDef MakeDatabaseTypeDef(const std::string& name, const std::vector<std::string>& itemNames,
                                    const std::vector<std::string>& entryNames,
                                    const std::vector<int32_t>& defaults) {
  DatabaseTypeDef def;
  def.name = name;
  // Sizes the per-item lists before they are filled; the loop below stops at the size of
  // itemDefaults, so surplus defaults are ignored.
  def.ResizeItems(itemNames.size());
  def.itemNames = itemNames;
  def.entryNames = entryNames;
  for (size_t i = 0; i < defaults.size() && i < def.itemDefaults.size(); ++i)
    def.itemDefaults[i] = defaults[i];
  return def;
}

void ResetGlobalDatabases() {
  gSystemDatabase = Database();
  gUserDatabase = Database();
  gChangeableDatabase = Database();
}

// The old values are copied in the initializer list, before the body overwrites the globals.
// Nested scopes must end in reverse order, or an outer folder would be restored too early.
DatabaseFolderScope::DatabaseFolderScope(const TempGameFolder& folder)
    : zereFolder_(gZereFolder), dataFolder_(gDataFolder) {
  gZereFolder = folder.Path();
  gDataFolder = "Data/";
}

DatabaseFolderScope::~DatabaseFolderScope() {
  gZereFolder = zereFolder_;
  gDataFolder = dataFolder_;
}

}  // namespace test
