/*
 * Turns the type, entry and item names in a database command's texts into numbers for the places
 * where its option word asks for names. The steps run in the order type, entry, item, because
 * entry and item names are kept per type. The first name that is not found is reported with the
 * event's location and ends the lookup.
 */
#include "interpreter/database_command_names.h"

#include <string>

#include "data/database_names.h"
#include "data/event_command.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"

namespace dbcmd {

namespace {

constexpr size_t kNameTexts = 4;

// The map of a type's entry or item names, or null when the type has none (negative or past the maps).
const DatabaseNameMap* PerTypeMap(const std::vector<DatabaseNameMap>& maps, int32_t type) {
  return type >= 0 && size_t(type) < maps.size() ? &maps[size_t(type)] : nullptr;
}

// Leaves `number` as it was when the map is null or lacks the name.
bool Lookup(const DatabaseNameMap* map, const std::string& name, int32_t& number) {
  if (!map) return false;
  const auto found = map->Find(name);
  if (found) number = *found;
  return found.has_value();
}

}  // namespace

// On false, earlier steps may already have replaced `type` or `entry`, so callers must not count
// on the old numbers.
bool ResolveDatabaseNames(const EventCommand& c, int32_t code, int32_t& type, int32_t& entry, int32_t* item) {
  const int32_t word = c.Arg(4);
  const int32_t bits = kTypeByName | kEntryByName | (item ? kItemByName : 0);
  if ((word & bits) == 0 || c.texts.size() < kNameTexts) return true;
  // Checked only once a name is needed: a command that uses plain numbers returns true above
  // whatever its code.
  if (code < 0 || code >= DATABASE_CODE_COUNT) return false;
  const size_t k = size_t(code);
  if ((word & kTypeByName) && !Lookup(&gDatabaseTypeNameMaps[k], c.texts[1], type)) {
    ShowRuntimeError(true, TranslateText(u"【DB操作】 以下のタイプ名は存在しません"), c.texts[1],
                     CurrentEventLocation());
    return false;
  }
  // `type` is already resolved here: if its name gave 3, the entry name is searched in map 3 of
  // this database.
  if ((word & kEntryByName) && !Lookup(PerTypeMap(gDatabaseEntryNameMaps[k], type), c.texts[2], entry)) {
    ShowRuntimeError(
        true, FormatText(TranslateText(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません"), type),
        c.texts[2], CurrentEventLocation());
    return false;
  }
  if (item && (word & kItemByName) &&
      !Lookup(PerTypeMap(gDatabaseItemNameMaps[k], type), c.texts[3], *item)) {
    ShowRuntimeError(true,
                     FormatText(TranslateText(u"【DB操作】 タイプ%d データ%d には以下の項目名は存在しません"),
                                type, entry),
                     c.texts[3], CurrentEventLocation());
    return false;
  }
  return true;
}

}  // namespace dbcmd
