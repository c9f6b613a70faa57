#pragma once
// The three databases of a game (user, changeable, system): lists of types, each with numbered items
// (columns) and entries (rows) whose cells are integers or texts, plus one definition per type with the
// names and defaults. Loaded from a ".dat" and a ".project" file each.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database_entries.h"

class DatabaseSource;

constexpr int32_t DATABASE_KIND_USER = 0;
constexpr int32_t DATABASE_KIND_CHANGEABLE = 1;
constexpr int32_t DATABASE_KIND_SYSTEM = 2;

// Items per type that the per-item places of a definition cover.
constexpr int32_t DATABASE_ITEM_PLACES = 100;

// Version bytes of the ".dat" file.
constexpr int32_t DATABASE_VERSION_OLDEST = 0xC0;  // ".project" records end after the memo
constexpr int32_t DATABASE_VERSION_DEFAULT = 0xC1;
constexpr int32_t DATABASE_VERSION_NEWEST = 0xC2;

// Item kinds: 1000 + k reads integer cell k, 2000 + k string cell k; any other kind has no cell.
constexpr bool IsIntItemKind(int32_t kind) { return kind >= 1000 && kind <= 1999; }
constexpr bool IsStringItemKind(int32_t kind) { return kind >= 2000 && kind <= 2999; }

// One type as the ".dat" file stores it.
// Its entries are rows of its cell arrays: each entry holds as many integer and string cells as the type
// has integer and string items.
struct DatabaseType {
  std::vector<int32_t> itemKinds;
  DatabaseEntries entries;
  int32_t layoutCode = -2;  // the negative first field of the record it was read from
  int32_t namingMode = 0;   // how its entries are named (Database::GetEntryName)

  DatabaseType();  // one string item (kind 2000) and one entry with its one empty text

  int32_t CountIntItems() const;
  int32_t CountStringItems() const;
  // Gives every entry as many cells as the items count when they differ, keeping the leading cells.
  void FitEntriesToItems();

  // Reads one type record (data file stream, or save buffer in save mode). False when the source ran
  // out or a count does not fit in what is left.
  bool Read();
  bool Read(DatabaseSource& source);
  // The record's layout code, naming mode and item kinds, and its entry count checked against the bytes
  // left (the part of Read before the entries).
  bool ReadHeader(DatabaseSource& source, int32_t& entryCount);
  // Writes the type block into the save buffer (layout -2).
  void Save();
  // Reads the cells of entry `entry` from the active source (the entry record), texts as stored (Read
  // finishes every text of the type at once); false when it runs out.
  bool ReadEntry(size_t entry);
  bool ReadEntry(DatabaseSource& source, size_t entry);
  // Writes the cells of entry `entry` into the save buffer.
  void SaveEntry(size_t entry) const;
};

// One type definition from the ".project" file.
struct DatabaseTypeDef {
  std::string name;
  std::string memo;
  std::vector<std::string> itemNames;
  std::vector<std::string> entryNames;  // names of naming mode 0, one per entry
  std::vector<uint8_t> itemBytes;       // always DATABASE_ITEM_PLACES places
  std::vector<std::string> itemMemos;
  std::vector<std::vector<std::string>> itemTextLists;
  std::vector<std::vector<int32_t>> itemValueLists;
  std::vector<int32_t> itemDefaults;  // default of each integer item

  DatabaseTypeDef();

  // Reads one definition record from the data file stream; the per-item lists only when `version` is not
  // DATABASE_VERSION_OLDEST. False when the stream ran out or a count does not fit.
  bool Read(int32_t version);
  // Resizes the per-item lists (names, memos, text and value lists, defaults) to `count` places.
  void ResizeItems(size_t count);
};

class Database {
 public:
  int32_t kind = DATABASE_KIND_CHANGEABLE;
  // Links (not owning) set by BuildDatabaseNameMaps; naming modes 10000-39999 follow them.
  Database* systemDatabase = nullptr;
  Database* userDatabase = nullptr;
  Database* changeableDatabase = nullptr;
  std::vector<DatabaseType> types;
  std::vector<DatabaseTypeDef> definitions;  // definition t describes type t

  // Also sets gDatabaseFileVersion to DATABASE_VERSION_DEFAULT and clears gDatabaseSaveMode.
  Database();
  Database(const Database&) = default;
  Database(Database&&) = default;
  Database& operator=(const Database&) = default;
  Database& operator=(Database&&) = default;

  // Reads gDataFolder + name + ".dat" and ".project". False when the version or closing byte is wrong; a
  // missing file ends the program.
  bool Load(const std::string& name);
  // Reads the ".project" of `name` into `definitions` (places already present are read again) with the
  // given version byte and text encoding. A missing file ends the program.
  void LoadDefinitions(const std::string& name, int32_t version, bool utf8);
  // Load from the two files' bytes (fixtures and benchmarks).
  bool LoadFromMemory(const std::string& name, std::vector<uint8_t> dat, std::vector<uint8_t> project);

  // Counts. GetEntryCount is -1 and GetItemCount 0 for a type outside the list.
  int32_t GetEntryCount(int32_t type) const;
  int32_t GetItemCount(int32_t type) const;

  // Cells. Every number is checked. Reads report a bad place and answer 0, "<<ERROR>>" or the item's
  // default; writes refuse one with false and without a report (the pointers give null for it).
  int32_t* GetIntCellPointer(int32_t type, int32_t entry, int32_t item);
  std::string* GetStringCellPointer(int32_t type, int32_t entry, int32_t item);
  int32_t ReadInt(int32_t type, int32_t entry, int32_t item);
  std::string ReadString(int32_t type, int32_t entry, int32_t item, std::string* copyTo = nullptr);
  bool WriteInt(int32_t type, int32_t entry, int32_t item, int32_t value);
  bool WriteString(int32_t type, int32_t entry, int32_t item, const std::string& text);
  // Grows or shrinks a type to `count` entries; new integer cells take the item defaults.
  void SetEntryCount(int32_t type, int32_t count);
  // The default of an item (0 when the definition holds none).
  int32_t ItemDefault(int32_t type, int32_t item) const;
  // Writes the item defaults into the integer cells of entries [first, end), for the items numbered below
  // `itemLimit`, without reports.
  void WriteItemDefaults(int32_t type, int32_t first, int32_t end, int32_t itemLimit);

  // Names; a missing name gives "×NoData", a naming loop "×LoopError".
  std::string GetTypeName(int32_t type) const;
  std::string GetItemName(int32_t type, int32_t item) const;
  std::string GetEntryName(int32_t type, int32_t entry, int32_t depth) const;

  // Gives a type `count` items of the classes given (1 integer, 2 string), keeping the cells of items
  // whose class did not change and filling the others with `defaults` (integer) or empty texts.
  void ExtendItems(int32_t type, const std::vector<int32_t>& classes, int32_t count,
                   const std::vector<int32_t>& defaults);

  // CSV: see database_csv.h.
  bool ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count);
  int32_t ImportCsv(const std::string& path, int32_t type, int32_t first, int32_t count, bool store);
  void BuildCsvText(std::string& out, int32_t type, int32_t first, int32_t count);
  int32_t ParseCsvText(int32_t type, int32_t first, int32_t count, bool store);

  // The database's name in error texts ("ユーザDB" ...), translated.
  std::string DisplayName() const;
  bool HasType(int32_t type) const { return type >= 0 && size_t(type) < types.size(); }

 private:
  // Parses the ".dat" in the data file stream; gives its version byte and UTF-8 flag.
  bool ReadDat(const std::string& name, const std::string& path, int32_t& version, bool& utf8);
  // Parses the ".project" in the data file stream.
  void ReadDefinitions(const std::string& name, int32_t version, bool utf8);
};

extern Database gUserDatabase;
extern Database gChangeableDatabase;
extern Database gSystemDatabase;

// Version byte of the ".dat" file read last; DATABASE_VERSION_DEFAULT after any Database is constructed.
extern int32_t gDatabaseFileVersion;
// While set, DatabaseType::Read and DatabaseType::ReadEntry take their bytes from the save buffer.
extern bool gDatabaseSaveMode;
// Set to 1 by the cell operations whenever they report an access error; the interpreter clears it.
extern int32_t gDatabaseRangeError;
