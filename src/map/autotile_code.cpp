/*
 * Builds a cell's autotile code by rating its four corners separately and giving each rating its
 * own decimal place.
 */
#include "map/autotile_code.h"

namespace {

int32_t QuarterDigit(bool vertical, bool horizontal, bool diagonal) {
  // The diagonal counts only between two joined sides: top and left set with n[0] clear rate 3,
  // adding 3000.
  if (vertical && horizontal) return diagonal ? 4 : 3;
  if (horizontal) return 2;
  return vertical ? 1 : 0;
}

}  // namespace

int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& n) {
  const bool top = n[1], left = n[3], right = n[5], bottom = n[7];
  return QuarterDigit(top, left, n[0]) * 1000 + QuarterDigit(top, right, n[2]) * 100 +
         QuarterDigit(bottom, left, n[6]) * 10 + QuarterDigit(bottom, right, n[8]);
}
