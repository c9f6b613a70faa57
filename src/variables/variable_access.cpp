// Access by variable ID: which place an ID names and what a read or a write does there.

#include "variables/variable_ids.h"
#include "variables/variable_reports.h"
#include "variables/zere_variables.h"
#include "state/random.h"

using namespace varid;

namespace {

constexpr char kErrorText[] = "<<ERROR>>";

// Random ID 8,000,000 + n: 0 .. n, unsigned.
int32_t RandomUpTo(int32_t n) { return int32_t(uint32_t(NextRandom(RANDOM_NEXT, 0)) % (uint32_t(n) + 1)); }

}  // namespace

// The `<` tests lean on the ones above them, so moving a line changes which IDs reach it. Ranges
// that name nothing read 0, while a negative ID passes as a literal and is returned unchanged.
int32_t Zere_Variables::GetValue(int32_t id, Database* changeable) {
  if (In(id, kVariableSets, kStrings)) {  // the common case first; the override is dropped as below
    mapOverride = -1;
    const int32_t* place = SetPlace(id);
    return place ? *place : 0;
  }
  // Database reads leave before the override is taken, so a pending mapOverride survives them.
  if (id >= kUserDatabase) return ReadDatabase(id, changeable);
  // Taken ahead of the range tests, so reading a literal or a random ID uses up the override too,
  // not just a map self variable.
  const int32_t override = TakeOverride();
  if (In(id, kOldCommonSelf, kCommonSelfRelative)) {
    variable_reports::OldCommonSelfRead();
    return 0;
  }
  if (id < kLiteralEnd) return id;
  if (id < kOldCommonSelf) return ReadMapSelf(id, MapOf(override));
  // 15,012,345 is common event 123, slot 45: 12,345 / 100 and 12,345 % 100.
  if (In(id, kCommonSelf, kCommonSelf + 1000000)) {
    const size_t event = size_t(id % 1000000 / 100), slot = size_t(id % 100);
    if (event >= commonSelfInts.size() || slot >= commonSelfInts[event].size()) return 0;
    return commonSelfInts[event][slot];  // string slots hold 0 here
  }
  // The sets were answered at the top, so this catches 1,600,000 .. 1,999,999: a relative common
  // self ID reads 0 here.
  if (id < kStrings) return 0;
  if (id < kStrings + 1000000) {
    // Unlike the empty ranges, a string ID is reported and answers -1.
    variable_reports::StringVariableReadAsInteger(id);
    return -1;
  }
  if (id < kRandom) return 0;
  // 8,000,005 gives a number from 0 to 5.
  if (id < kSystemVariables) return RandomUpTo(id - kRandom);
  if (id < kEventFields) return GetSystemVariable(id % 1000000);
  if (id < kEventFieldsRelative) return ReadCharacterField(id);
  return 0;
}

void Zere_Variables::SetValue(int32_t id, int32_t value, Database* changeable) {
  if (In(id, kVariableSets, kStrings)) {  // the common case first
    mapOverride = -1;
    if (int32_t* place = SetPlace(id)) {
      *place = value;
    } else {
      // 2,300,007 is reported as set 3, index 7.
      variable_reports::OutsideVariableSet(id, (id - kVariableSets) / kSetSize, id % kSetSize);
    }
    return;
  }
  if (In(id, kChangeableDatabase, kNothingDatabase) || In(id, kUserDatabase, kChangeableDatabase) ||
      In(id, kSystemDatabase, kDatabaseEnd)) {
    WriteDatabase(id, changeable, &value, nullptr);
    return;
  }
  // What is left at this height is 1,200,000,000 .. 1,299,999,999 and everything from
  // 1,400,000,000 on.
  if (id >= kUserDatabase) {
    variable_reports::UnwritableId(id, value);
    return;
  }
  const int32_t override = TakeOverride();
  if (In(id, kMapSelf, kOldCommonSelf)) {
    WriteMapSelf(id, MapOf(override), value);
  } else if (In(id, kCommonSelf, kCommonSelf + 1000000)) {
    const size_t event = size_t(id % 1000000 / 100), slot = size_t(id % 100);
    // The slot's kind is tested before the list size because commonSelfInts has elements at 5-9
    // too; a value stored there would break the 0 that GetValue relies on.
    if (IsCommonStringSlot(int32_t(slot))) {
      variable_reports::IntegerIntoCommonStringSlot(id);
    } else if (event < commonSelfInts.size() && slot < commonSelfInts[event].size()) {
      commonSelfInts[event][slot] = value;
    }
  } else if (In(id, kSystemVariables, kEventFields)) {
    SetSystemVariable(id % 1000000, value);
  } else if (In(id, kEventFields, kEventFieldsRelative)) {
    WriteCharacterField(id, value);
  }
}

// Gives the error text for IDs that hold no text, but an empty string for a text place that was
// not made yet. Unlike GetValue, it leaves mapOverride alone.
std::string Zere_Variables::GetString(int32_t id, Database* changeable) {
  if (In(id, kOldCommonSelf, kCommonSelfRelative)) {
    variable_reports::OldCommonSelfRead();
    return kErrorText;
  }
  if (In(id, 0, kLiteralEnd)) return kErrorText;
  if (In(id, kCommonSelf, kCommonSelf + 1000000) && !IsCommonStringSlot(id % 100)) return kErrorText;
  if (In(id, kCommonSelf, kCommonSelf + 1000000) || In(id, kStrings, kStrings + 1000000)) {
    const std::string* place = StoredText(id, false);
    return place ? *place : std::string();
  }
  if (In(id, kSystemStrings, kSystemStrings + 100000)) return GetSystemString(id % 100000);
  if (id >= kUserDatabase && !In(id, kNothingDatabase, kSystemDatabase) && id < kDatabaseEnd) {
    return ReadDatabaseText(id, changeable);
  }
  if (In(id, kEventFields, kEventFieldsRelative)) {
    std::string text;
    return CharacterGraphic(id, &text, nullptr) ? text : std::string(kErrorText);
  }
  return kErrorText;
}

// The pointer goes straight into the lists, so a later call that grows them can leave it dangling.
// Use it before making room for another text.
std::string* Zere_Variables::StoredText(int32_t id, bool make) {
  if (make) mapOverride = -1;
  if (In(id, kCommonSelf, kCommonSelf + 1000000)) {
    const size_t event = size_t(id % 1000000 / 100), slot = size_t(id % 100);
    // Past this test slot is 5 to 9, so the unsigned slot - 4 and slot - 5 below cannot wrap.
    if (!IsCommonStringSlot(int32_t(slot))) return nullptr;
    if (make && commonSelfStrings.size() <= event) commonSelfStrings.resize(event + 1);
    if (event >= commonSelfStrings.size()) return nullptr;
    std::vector<std::string>& slots = commonSelfStrings[event];
    // Slot 7 needs 3 texts (7 - 4) and lies at index 2 (7 - 5).
    if (make && slots.size() < slot - 4) slots.resize(slot - 4);
    return slot - 5 < slots.size() ? &slots[slot - 5] : nullptr;
  }
  if (In(id, kStrings, kStrings + 1000000)) {
    const size_t index = size_t(id % 1000000);
    if (make && stringVariables.size() <= index) stringVariables.resize(index + 1);
    return index < stringVariables.size() ? &stringVariables[index] : nullptr;
  }
  return nullptr;
}

// The two refusals come before StoredText, which answers null for an integer slot; without them
// such an ID would fall through to the general report at the end.
void Zere_Variables::SetString(int32_t id, const std::string& text, Database* changeable) {
  mapOverride = -1;
  if (In(id, kOldCommonSelf, kCommonSelfRelative)) {
    variable_reports::OldCommonSelfWrite();
  } else if (In(id, kCommonSelf, kCommonSelf + 1000000) && !IsCommonStringSlot(id % 100)) {
    variable_reports::TextIntoCommonIntegerSlot(id);
  } else if (std::string* place = StoredText(id, true)) {
    *place = text;
  } else if (In(id, kSystemStrings, kSystemStrings + 100000)) {
    SetSystemString(id % 100000, text);
  } else if (In(id, kEventFields, kEventFieldsRelative)) {
    CharacterGraphic(id, nullptr, &text);
  } else if (In(id, kUserDatabase, kNothingDatabase) || In(id, kSystemDatabase, kDatabaseEnd)) {
    WriteDatabase(id, changeable, nullptr, &text);
  } else {
    variable_reports::TextIntoIntegerPlace(id, text);
  }
}
