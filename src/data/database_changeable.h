#pragma once
// The entry operations that only the changeable database offers.

#include <cstdint>

// Most entries a changeable type may reach by insertion.
constexpr int32_t CHANGEABLE_DB_MAX_ENTRIES = 10000;

// Sets every cell of the entry back to 0, the empty text or the item's default. A missing type or a
// negative entry is reported; an entry past the end is ignored.
void ResetChangeableDbEntry(int32_t type, int32_t entry);

// Inserts `count` default entries before `position`, growing the type to `position` entries first when it
// is shorter. False for negative arguments, a missing type, or a result above CHANGEABLE_DB_MAX_ENTRIES.
bool InsertChangeableDbEntries(int32_t type, int32_t position, int32_t count);

// Removes the entries position .. position + count - 1 (later entries move down, keeping their order). False,
// changing nothing, for negative arguments, a missing type or a range that passes the type's last entry.
bool RemoveChangeableDbEntries(int32_t type, int32_t position, int32_t count);

// Copies every cell of entry `source` over entry `target` (0 .. CHANGEABLE_DB_MAX_ENTRIES - 1), growing the
// type to target + 1 entries when it is shorter. False, changing nothing, for a missing type, a target
// outside that range or a source that is not an entry of the type.
bool CopyChangeableDbEntry(int32_t type, int32_t source, int32_t target);
