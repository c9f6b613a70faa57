#pragma once
// The variable-ID address space: every number and text of the game's logic is named by one signed 32-bit
// ID whose range says what it is (a literal, a self variable, a normal variable, a database cell ...).

#include <cstdint>

namespace varid {

constexpr int32_t kLiteralEnd = 1000000;
constexpr int32_t kMapSelf = 1000000;          // .. 1,499,999: self variables of map events
constexpr int32_t kMapSelfRelative = 1100000;  // .. 1,199,999: this map event's self variables
constexpr int32_t kOldCommonSelf = 1500000;    // .. 1,599,999: refused
constexpr int32_t kCommonSelfRelative = 1600000;  // .. 1,699,999: this common event's self variables
constexpr int32_t kVariableSets = 2000000;     // .. 2,999,999: normal (set 0) and spare (sets 1-9)
constexpr int32_t kStrings = 3000000;          // .. 3,999,999
constexpr int32_t kRandom = 8000000;           // .. 8,999,999
constexpr int32_t kSystemVariables = 9000000;  // .. 9,099,999
constexpr int32_t kEventFields = 9100000;      // .. 9,179,999
constexpr int32_t kPartyFields = 9180000;      // .. 9,189,999
constexpr int32_t kEventFieldsRelative = 9190000;  // .. 9,199,999
constexpr int32_t kSystemStrings = 9900000;    // .. 9,999,999
constexpr int32_t kCommonSelf = 15000000;      // .. 15,999,999
constexpr int32_t kUserDatabase = 1000000000;
constexpr int32_t kChangeableDatabase = 1100000000;
constexpr int32_t kNothingDatabase = 1200000000;
constexpr int32_t kSystemDatabase = 1300000000;
constexpr int32_t kDatabaseEnd = 1400000000;

constexpr int32_t kSetSize = 100000;
constexpr int32_t kSetCount = 10;
constexpr int32_t kCommonSelfSlots = 100;
constexpr int32_t kCommonSelfStringSlots = 5;  // slots 5-9
constexpr int32_t kMapSelfSlots = 10;

constexpr bool In(int32_t id, int32_t first, int32_t end) { return id >= first && id < end; }
// Slots 5-9 of a common event's self variables hold texts.
constexpr bool IsCommonStringSlot(int32_t slot) { return slot >= 5 && slot <= 9; }

}  // namespace varid

// The parts of a database cell ID: base + type x 1,000,000 + entry x 100 + item.
struct DatabaseCell {
  int32_t type, entry, item;
};
constexpr DatabaseCell SplitDatabaseCell(int32_t id, int32_t base) {
  return {(id - base) / 1000000, id % 1000000 / 100, id % 100};
}

// True unless the ID names a string place; database cells ask the database for the item's kind.
bool IsIntegerPlaceOutsideCommonCases(int32_t id);
inline bool IsIntegerVariableId(int32_t id) {
  // Literals, map self variables and the normal and spare variables are answered here.
  return id < varid::kCommonSelfRelative + 5 || varid::In(id, varid::kVariableSets, varid::kStrings) ||
         IsIntegerPlaceOutsideCommonCases(id);
}
