#pragma once
// Shared steps of the database commands (250, 251, 252): the option word's fields and the lookup of type,
// entry and item names in the name maps of the command's database code.

#include <cstdint>

struct EventCommand;

namespace dbcmd {

constexpr int32_t kTypeByName = 1 << 16;
constexpr int32_t kEntryByName = 1 << 17;
constexpr int32_t kItemByName = 1 << 18;

constexpr int32_t DatabaseCode(int32_t word) { return word >> 8 & 0xF; }
constexpr int32_t Direction(int32_t word) { return word >> 12 & 0xF; }

// Replaces the numbers by the numbers of the names that the option word (argument 4) asks for, when the
// command holds at least four texts. A missing name, or a type outside the database, is reported and gives
// false. `item` may be null (commands without an item name).
bool ResolveDatabaseNames(const EventCommand& c, int32_t code, int32_t& type, int32_t& entry, int32_t* item);

}  // namespace dbcmd
