/*
 * Builds and resets the variable store and finds the storage behind map self variables and integer
 * pointers. Reset takes its sizes from the common events and the system database, so both must be
 * loaded before a full store is built. Map self variables are not sized there: reads outside the
 * lists give 0, and writes grow them. The map they refer to is the one-time override or, without
 * it, the current map.
 */
#include "variables/zere_variables.h"

#include "data/common_event.h"
#include "data/database.h"
#include "data/page_conditions.h"
#include "variables/character_fields.h"
#include "variables/variable_ids.h"
#include "state/zere_system.h"

// Built with empty lists, because Reset would read other globals that may not be ready during
// static initialization.
Zere_Variables gVariables{platform::kEmptyAtStart};

namespace {

// The temporary runs the full constructor, so this assignment sizes the lists and also installs
// the page-condition reader. The reader names gVariables and not `this`, so it outlives the
// temporary.
const platform::MadeInMain kMadeVariables([] { gVariables = Zere_Variables(); });

constexpr int32_t kFirstSetType = 14;  // system-database type of the normal variables; spare set k is 14 + k
constexpr int32_t kTypesForSets = 16;

}  // namespace

Zere_Variables::Zere_Variables() : owner(&gSystem) {
  Reset();
  // Map-event pages read their start conditions through the store. The static instance is built before the
  // reader may exist; every title restart builds a fresh store, which sets it.
  if (this != &gVariables) gPageConditionReader = [](int32_t id) { return gVariables.GetValue(id); };
}

Zere_Variables::Zere_Variables(platform::EmptyAtStart) : owner(&gSystem) {}

void Zere_Variables::Reset() {
  mapOverride = -1;
  mapSelfVariables.clear();
  stringVariables.clear();
  const size_t commonEvents = gCommonEvents.size();
  commonSelfInts.assign(commonEvents, std::vector<int32_t>(varid::kCommonSelfSlots, 0));
  commonSelfStrings.assign(commonEvents, std::vector<std::string>(varid::kCommonSelfStringSlots));
  // All ten sets exist from here on, even if the next line returns; SetPlace then answers null for
  // them instead of finding storage.
  variableSets.assign(varid::kSetCount, {});
  if (gSystemDatabase.types.size() < size_t(kTypesForSets)) return;
  // With 16-23 types the sets whose type is missing stay empty.
  for (int32_t set = 0; set < varid::kSetCount; ++set) {
    const int32_t entries = gSystemDatabase.GetEntryCount(kFirstSetType + set);
    if (entries > 0) variableSets[size_t(set)].assign(size_t(entries), 0);
  }
}

// Reading and clearing in one step keeps an override from reaching a second access.
int32_t Zere_Variables::TakeOverride() {
  const int32_t map = mapOverride;
  mapOverride = -1;
  return map;
}

// Map 0 is a valid override; negative means unset. Without a current-map hook the answer is -1,
// which reads as 0 and drops writes.
int32_t Zere_Variables::MapOf(int32_t override) {
  if (override >= 0) return override;
  return gCharacterFields.currentMapId ? gCharacterFields.currentMapId() : -1;
}

// The hundred-thousands digit is not used: 1,100,123 and 1,000,123 name the same place.
int32_t Zere_Variables::ReadMapSelf(int32_t id, int32_t map) const {
  // 1,000,123 is event 12, slot 3.
  const size_t event = size_t(id % 100000 / 10), slot = size_t(id % 10);
  if (map < 0 || size_t(map) >= mapSelfVariables.size()) return 0;
  const auto& events = mapSelfVariables[size_t(map)];
  if (event >= events.size() || slot >= events[event].size()) return 0;
  return events[event][slot];
}

// No map (-1) has no place: the write is dropped.
void Zere_Variables::WriteMapSelf(int32_t id, int32_t map, int32_t value) {
  const size_t event = size_t(id % 100000 / 10), slot = size_t(id % 10);
  if (map < 0) return;
  if (mapSelfVariables.size() <= size_t(map)) mapSelfVariables.resize(size_t(map) + 1);
  auto& events = mapSelfVariables[size_t(map)];
  if (events.size() <= event) events.resize(event + 1);
  // The list grows just far enough for this slot; ReadMapSelf answers 0 for the slots beyond it.
  if (events[event].size() <= slot) events[event].resize(slot + 1, 0);
  events[event][slot] = value;
}

int32_t* Zere_Variables::ResolvePointer(int32_t id, int32_t commonEvent) {
  using namespace varid;
  if (In(id, kVariableSets, kStrings)) return SetPlace(id);
  // Without a common event even absolute common self IDs are refused; sets were handled above, and
  // database cells lie beyond this limit.
  if (id <= 16000000 && commonEvent < 0) return nullptr;
  auto commonSlot = [this](int64_t event, int32_t slot) -> int32_t* {
    if (IsCommonStringSlot(slot) || event < 0 || size_t(event) >= commonSelfInts.size()) return nullptr;
    std::vector<int32_t>& slots = commonSelfInts[size_t(event)];
    return size_t(slot) < slots.size() ? &slots[size_t(slot)] : nullptr;
  };
  if (In(id, kCommonSelfRelative, kCommonSelfRelative + 100)) return commonSlot(commonEvent, id % 100);
  if (In(id, kCommonSelf, kCommonSelf + 1000000)) return commonSlot(id % 1000000 / 100, id % 100);
  Database* db = In(id, kUserDatabase, kChangeableDatabase)          ? &gUserDatabase
                 : In(id, kChangeableDatabase, kNothingDatabase)     ? &gChangeableDatabase
                 : In(id, kSystemDatabase, kDatabaseEnd)             ? &gSystemDatabase
                                                                     : nullptr;
  if (!db) return nullptr;
  // Each database range starts at a multiple of 100,000,000 and is that wide, so the division
  // gives its base: 1,102,000,305 becomes 1,100,000,000.
  const DatabaseCell cell = SplitDatabaseCell(id, id / 100000000 * 100000000);
  return db->GetIntCellPointer(cell.type, cell.entry, cell.item);
}
