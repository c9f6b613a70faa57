// Database cells in the variable-ID address space: user 1,000,000,000, changeable 1,100,000,000 and system
// 1,300,000,000, each base + type x 1,000,000 + entry x 100 + item.

#include "data/basic_data.h"
#include "data/database.h"
#include "variables/variable_ids.h"
#include "variables/variable_reports.h"
#include "variables/zere_variables.h"

using namespace varid;

namespace {

// Games of data version 319 and above read the changeable database without growing it.
constexpr int32_t kDataVersionReadsWithoutGrowth = 319;

// Sets `base` together with the database it returns. When the ID lies in none of the three ranges
// the result is null and `base` is left as the caller had it.
Database* DatabaseOf(int32_t id, Database* changeable, int32_t& base) {
  if (In(id, kUserDatabase, kChangeableDatabase)) return base = kUserDatabase, &gUserDatabase;
  if (In(id, kChangeableDatabase, kNothingDatabase)) {
    base = kChangeableDatabase;
    return changeable ? changeable : &gChangeableDatabase;
  }
  if (In(id, kSystemDatabase, kDatabaseEnd)) return base = kSystemDatabase, &gSystemDatabase;
  return nullptr;
}

// The item's kind in the database, or 0 when the type or item does not exist.
int32_t ItemKind(const Database& db, const DatabaseCell& cell) {
  if (!db.HasType(cell.type)) return 0;
  const std::vector<int32_t>& kinds = db.types[size_t(cell.type)].itemKinds;
  return size_t(cell.item) < kinds.size() ? kinds[size_t(cell.item)] : 0;
}

}  // namespace

// Growth happens here, before the caller touches the cell, so that a write finds its entry.
Database* Zere_Variables::CellDatabase(int32_t id, Database* changeable, bool grow, int32_t& base) {
  Database* db = DatabaseOf(id, changeable, base);
  if (!db) return nullptr;
  // With older data even a read grows the live changeable database. A database passed in by the
  // caller is exempt, so reading a snapshot does not alter it.
  if (!grow && base == kChangeableDatabase && !changeable && gDataVersion < kDataVersionReadsWithoutGrowth) {
    grow = true;
  }
  const DatabaseCell cell = SplitDatabaseCell(id, base);
  // 1,102,000,305 is type 2, entry 3, item 5; if the type has 3 entries or fewer, it is given 4.
  if (grow && db->GetEntryCount(cell.type) <= cell.entry) db->SetEntryCount(cell.type, cell.entry + 1);
  return db;
}

int32_t Zere_Variables::ReadDatabase(int32_t id, Database* changeable) {
  int32_t base = 0;
  Database* db = CellDatabase(id, changeable, false, base);
  // GetValue sends every ID from 1,000,000,000 up to this method, so the range that names nothing
  // ends here as 0.
  if (!db) return 0;
  const DatabaseCell cell = SplitDatabaseCell(id, base);
  return db->ReadInt(cell.type, cell.entry, cell.item);
}

std::string Zere_Variables::ReadDatabaseText(int32_t id, Database* changeable) {
  int32_t base = 0;
  Database* db = CellDatabase(id, changeable, false, base);
  if (!db) return "<<ERROR>>";
  const DatabaseCell cell = SplitDatabaseCell(id, base);
  return db->ReadString(cell.type, cell.entry, cell.item);
}

// A missing type has been reported by the growth; nothing more is tried there.
void Zere_Variables::WriteDatabase(int32_t id, Database* changeable, const int32_t* value,
                                   const std::string* text) {
  int32_t base = 0;
  Database* db = CellDatabase(id, changeable, true, base);
  if (!db) return;
  const DatabaseCell cell = SplitDatabaseCell(id, base);
  if (!db->HasType(cell.type)) return;
  // Callers pass either `value` or `text` and leave the other null. After an integer is stored the
  // second test is still reached, and the null `text` ends it.
  if (value && !db->WriteInt(cell.type, cell.entry, cell.item, *value)) {
    variable_reports::DatabaseRefusedInteger(id, base);
  } else if (text && !db->WriteString(cell.type, cell.entry, cell.item, *text)) {
    variable_reports::DatabaseRefusedText(id, base);
  }
}

// Rules out the text places one by one, then asks the database. It does not grow anything, and it
// looks at the live changeable database, not at a snapshot a caller may be using.
bool IsIntegerPlaceOutsideCommonCases(int32_t id) {
  if (In(id, kCommonSelfRelative + 5, kCommonSelfRelative + 10)) return false;
  if (In(id, kStrings, kStrings + 1000000)) return false;
  if (In(id, kCommonSelf, kCommonSelf + 1000000) && IsCommonStringSlot(id % 100)) return false;
  // The range spans map events, party members and relative IDs alike; field 9 is text in all of
  // them.
  if (In(id, kEventFields, kEventFields + 100000) && id % 10 == 9) return false;
  if (In(id, kSystemStrings, kSystemStrings + 100000)) return false;
  int32_t base = 0;
  const Database* db = DatabaseOf(id, nullptr, base);
  // Whatever is neither a text place nor a database cell counts as an integer place, even a range
  // that names nothing.
  if (!db) return true;
  return IsIntItemKind(ItemKind(*db, SplitDatabaseCell(id, base)));
}
