/*
 * Turns type, entry and item numbers of the three databases into names and builds the reverse maps
 * from those names. BuildDatabaseNameMaps links the databases first, because an entry name may
 * have to be fetched from another database, and then asks the name getters for each number. Entry
 * names depend on the type's naming mode and may pass through several types or databases before a
 * text is found. ShiftDatabaseEntryNames later renumbers one entry map without asking for names
 * again.
 */
#include "data/database_names.h"

#include <algorithm>

#include "data/database.h"
#include "messages/translate.h"

std::array<DatabaseNameMap, DATABASE_CODE_COUNT> gDatabaseTypeNameMaps;
std::array<std::vector<DatabaseNameMap>, DATABASE_CODE_COUNT> gDatabaseEntryNameMaps;
std::array<std::vector<DatabaseNameMap>, DATABASE_CODE_COUNT> gDatabaseItemNameMaps;

namespace {

// Beyond this depth a chain of entry-name references is taken as a loop.
constexpr int32_t kMaxNameDepth = 51;

std::string NoDataText() { return TranslateText(u"×NoData"); }

// A type for which HasType is false counts as mode 0, so GetEntryName takes its name from the
// definitions.
int32_t NamingModeOf(const Database& db, int32_t type) {
  return db.HasType(type) ? db.types[size_t(type)].namingMode : 0;
}

bool HasEntryName(const Database& db, int32_t type, int32_t entry) {
  return type >= 0 && size_t(type) < db.definitions.size() && entry >= 0 &&
         size_t(entry) < db.definitions[size_t(type)].entryNames.size();
}

// Naming mode 1: the entry's first string cell.
std::string FirstStringCell(const Database& db, int32_t type, int32_t entry) {
  if (!db.HasType(type)) return {};
  const DatabaseEntries& entries = db.types[size_t(type)].entries;
  // An entry can be named in the definitions yet have no cells here; its name is then empty, not
  // the no-data text.
  if (size_t(entry) >= entries.size() || entries.StringCount() == 0) return {};
  return entries.Strings(size_t(entry))[0];
}

// The ten-thousands of the mode choose the database and the remainder is the type: 20003 means
// type 3 of the user database. GetEntryName passes only modes from 10000 to 39999.
const Database* LinkedDatabase(const Database& db, int32_t mode) {
  if (mode < 20000) return db.systemDatabase;
  if (mode < 30000) return db.userDatabase;
  return db.changeableDatabase;
}

}  // namespace

std::string Database::GetTypeName(int32_t type) const {
  if (type < 0 || size_t(type) >= definitions.size()) return NoDataText();
  return definitions[size_t(type)].name;
}

std::string Database::GetItemName(int32_t type, int32_t item) const {
  if (type < 0 || size_t(type) >= definitions.size()) return NoDataText();
  const std::vector<std::string>& names = definitions[size_t(type)].itemNames;
  if (item < 0 || size_t(item) >= names.size()) return NoDataText();
  return names[size_t(item)];
}

std::string Database::GetEntryName(int32_t type, int32_t entry, int32_t depth) const {
  if (depth >= kMaxNameDepth) return TranslateText(u"×LoopError");
  if (!HasEntryName(*this, type, entry)) return NoDataText();
  const int32_t mode = NamingModeOf(*this, type);
  if (mode == 0) return definitions[size_t(type)].entryNames[size_t(entry)];
  if (mode == 1) return FirstStringCell(*this, type, entry);
  if (mode == 2) {
    int32_t target = type - 1;
    while (target >= 0 && NamingModeOf(*this, target) == 2) --target;
    if (target < 0 || !HasEntryName(*this, target, entry)) return NoDataText();
    return GetEntryName(target, entry, depth + 1);
  }
  if (mode >= 10000 && mode <= 39999) {
    const Database* other = LinkedDatabase(*this, mode);
    if (!other) return {};
    const int32_t target = mode % 10000;
    // A target with this same mode refers to itself, as when system type 4 has mode 10004. Longer
    // loops run on until the depth limit ends them.
    if (!HasEntryName(*other, target, entry) || NamingModeOf(*other, target) == mode) return NoDataText();
    return other->GetEntryName(target, entry, depth + 1);
  }
  return {};
}

Database* DatabaseOfCode(int32_t code) {
  switch (code) {
    case DATABASE_CODE_CHANGEABLE:
      return &gChangeableDatabase;
    case DATABASE_CODE_SYSTEM:
      return &gSystemDatabase;
    case DATABASE_CODE_USER:
      return &gUserDatabase;
    default:
      return nullptr;
  }
}

void LinkDatabase(Database& db) {
  db.systemDatabase = &gSystemDatabase;
  db.userDatabase = &gUserDatabase;
  db.changeableDatabase = &gChangeableDatabase;
}

void LinkGlobalDatabases() {
  for (Database* db : {&gSystemDatabase, &gUserDatabase, &gChangeableDatabase}) LinkDatabase(*db);
}

namespace {

// The names of numbers 0 .. count - 1 in number order, so the lowest number of a repeated name wins.
template <typename NameOf>
void AssignNames(DatabaseNameMap& map, int32_t count, NameOf nameOf) {
  std::vector<NameMap::Entry> names;
  names.reserve(size_t(std::max(count, 0)));
  for (int32_t n = 0; n < count; ++n) names.emplace_back(nameOf(n), n);
  map.Assign(std::move(names));
}

}  // namespace

void BuildDatabaseNameMaps() {
  LinkGlobalDatabases();
  for (int32_t code = 0; code < DATABASE_CODE_COUNT; ++code) {
    const Database& db = *DatabaseOfCode(code);
    const int32_t typeCount = int32_t(db.types.size());
    std::vector<DatabaseNameMap>& entryNames = gDatabaseEntryNameMaps[size_t(code)];
    std::vector<DatabaseNameMap>& itemNames = gDatabaseItemNameMaps[size_t(code)];
    // The count comes from the types but the names from the definitions, so a type without a
    // definition is entered under the no-data text.
    AssignNames(gDatabaseTypeNameMaps[size_t(code)], typeCount, [&](int32_t t) { return db.GetTypeName(t); });
    entryNames.resize(size_t(typeCount));
    itemNames.resize(size_t(typeCount));
    for (int32_t t = 0; t < typeCount; ++t) {
      const DatabaseType& type = db.types[size_t(t)];
      AssignNames(entryNames[size_t(t)], int32_t(type.entries.size()),
                  [&](int32_t e) { return db.GetEntryName(t, e, 0); });
      AssignNames(itemNames[size_t(t)], int32_t(type.itemKinds.size()),
                  [&](int32_t i) { return db.GetItemName(t, i); });
    }
  }
}

void ShiftDatabaseEntryNames(int32_t code, int32_t type, int32_t position, int32_t delta) {
  if (code < 0 || code >= DATABASE_CODE_COUNT || delta == 0) return;
  std::vector<DatabaseNameMap>& maps = gDatabaseEntryNameMaps[size_t(code)];
  if (type < 0 || size_t(type) >= maps.size()) return;
  // Position 3 with delta -2 gives 5: entries 3 and 4 become -1 and entry 5 becomes 3. The 64-bit
  // type keeps the subtraction from overflowing.
  const int64_t removedEnd = int64_t(position) - delta;  // first entry after a removed run
  for (auto& [name, value] : maps[size_t(type)]) {
    if (delta > 0) {
      // Inserting 2 entries at position 3 moves number 3 to 5. The new entries get no name in the
      // map here.
      if (value >= position) value += delta;
    } else if (value >= position && value < removedEnd) {
      value = -1;
    } else if (value >= removedEnd) {
      value += delta;
    }
  }
}
