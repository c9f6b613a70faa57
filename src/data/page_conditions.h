#pragma once
// The start conditions of a map-event page.

#include <cstdint>
#include <functional>

#include "data/map_data.h"

// Reads the value of a variable ID (the variable-ID address space).
using VariableReader = std::function<int32_t(int32_t variableId)>;

// The reader TestPageConditions uses without one of its own; set by the variable store.
extern VariableReader gPageConditionReader;

// True when the page may be active for map event `eventId`. Codes below 1,000,000 are literals; others are
// read through `reader`.
bool TestPageConditions(const PageConditions& conditions, int32_t eventId, const VariableReader& reader);
bool TestPageConditions(const PageConditions& conditions, int32_t eventId);

// Applies a comparison operator (0 >, 1 >=, 2 =, 3 <=, 4 <, 5 !=, 6 every bit of right set in left; others
// never hold). Shared with the parallel common events.
bool CompareByOperator(int op, int32_t left, int32_t right);
