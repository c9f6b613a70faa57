#pragma once
// The reports of the variable store: an ID that names the wrong kind of place, a variable set too small, a
// database cell that refuses the value. Each goes to the runtime error report with the event location.

#include <cstdint>
#include <string>

namespace variable_reports {

void IntegerIntoCommonStringSlot(int32_t id);               // E1
void OutsideVariableSet(int32_t id, int32_t set, int32_t index);  // E2
void TextIntoCommonIntegerSlot(int32_t id);                 // E3
void DatabaseRefusedInteger(int32_t id, int32_t base);      // E4
void DatabaseRefusedText(int32_t id, int32_t base);         // E5
void UnwritableId(int32_t id, int32_t value);               // E6
void OldCommonSelfRead();                                   // E7
void OldCommonSelfWrite();                                  // E8
void StringVariableReadAsInteger(int32_t id);               // E9
void TextIntoIntegerPlace(int32_t id, const std::string& text);  // E10

}  // namespace variable_reports
