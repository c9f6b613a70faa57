#include "data/page_conditions.h"

VariableReader gPageConditionReader;

namespace {

constexpr int32_t LITERAL_LIMIT = 1000000;

// A self variable or information field of "this event" made absolute for event `id`. `selfFrom` is the
// first code that means this event's self variable.
int32_t MakeAbsolute(int32_t code, int32_t id, int32_t selfFrom) {
  // Ids come from the map file: the sum is formed in 64 bits and wraps like the 32-bit original.
  if (code >= selfFrom && code <= 1199999) return int32_t(1000000 + int64_t(id) * 10 + code % 10);
  if (code >= 9190000 && code <= 9199999) return int32_t(9100000 + int64_t(id) * 10 + code % 10);
  return code;
}

int32_t ValueOf(int32_t code, const VariableReader& reader) {
  if (code < LITERAL_LIMIT) return code;
  return reader ? reader(code) : 0;
}

}  // namespace

bool CompareByOperator(int op, int32_t left, int32_t right) {
  switch (op) {
    case 0:
      return left > right;
    case 1:
      return left >= right;
    case 2:
      return left == right;
    case 3:
      return left <= right;
    case 4:
      return left < right;
    case 5:
      return left != right;
    case 6:
      return (left & right) == right;
    default:
      return false;
  }
}

bool TestPageConditions(const PageConditions& c, int32_t eventId, const VariableReader& reader) {
  for (int k = 0; k < 4; ++k) {
    if (!(c.flags[k] & 1)) return true;
    const int32_t left = ValueOf(MakeAbsolute(c.leftCodes[k], eventId, 1000000), reader);
    const int32_t right = ValueOf(MakeAbsolute(c.rightValues[k], eventId, 1100000), reader);
    if (!CompareByOperator(c.flags[k] >> 4, left, right)) return false;
  }
  return true;
}

bool TestPageConditions(const PageConditions& conditions, int32_t eventId) {
  return TestPageConditions(conditions, eventId, gPageConditionReader);
}
