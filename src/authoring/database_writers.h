#pragma once
// Writers of the database files (".dat" and ".project") and small builders of database records, for
// fixtures.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/scramble_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/database.h"

namespace test {

struct DatabaseFileOptions {
  int32_t version = DATABASE_VERSION_DEFAULT;
  int32_t closing = -1;  // -1: the version byte
  // Seeds, scrambling and the UTF-8 flag; texts are written in the game's code page when utf8 is false.
  DataFileOptions container;
};

// One type record. Its form follows `layoutCode`: -2 or less writes the code, the naming mode and the item
// count; -1 the code and the item count; 0 or more only the item count.
void AppendDatabaseTypeRecord(ByteWriter& out, const DatabaseType& type, bool utf8);
// One ".project" definition record; the per-item lists only when `version` is not 0xC0.
void AppendDatabaseTypeDefRecord(ByteWriter& out, const DatabaseTypeDef& def, int32_t version, bool utf8);

std::vector<uint8_t> WriteDatabaseDat(const std::vector<DatabaseType>& types,
                                      const DatabaseFileOptions& options = {});
std::vector<uint8_t> WriteDatabaseProject(const std::vector<DatabaseTypeDef>& definitions,
                                          int32_t version = DATABASE_VERSION_DEFAULT, bool utf8 = true);

// Writes Data/<name>.dat and Data/<name>.project of the database into the folder.
void WriteDatabaseFiles(const TempGameFolder& folder, const std::string& name, const Database& db,
                        const DatabaseFileOptions& options = {});

// A type with the given item kinds and `entryCount` entries of zero and empty cells.
DatabaseType MakeDatabaseType(const std::vector<int32_t>& kinds, int32_t entryCount, int32_t namingMode = 0);
// A definition with names and integer defaults (missing defaults are 0).
DatabaseTypeDef MakeDatabaseTypeDef(const std::string& name, const std::vector<std::string>& itemNames,
                                    const std::vector<std::string>& entryNames,
                                    const std::vector<int32_t>& defaults = {});

// `typeCount` types of three plain items (two numbers, one text) and one entry each.
Database PlainDatabase(int32_t typeCount);

// Replaces the three global databases by fresh ones.
void ResetGlobalDatabases();

// Points gZereFolder and gDataFolder at a temporary game folder ("Data/") and restores them afterwards.
class DatabaseFolderScope {
 public:
  explicit DatabaseFolderScope(const TempGameFolder& folder);
  ~DatabaseFolderScope();

 private:
  std::string zereFolder_, dataFolder_;
};

}  // namespace test
