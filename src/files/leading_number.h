#pragma once
// The decimal number at the start of a text, as game texts, settings files and data fields write numbers:
// blanks skipped (which ones depends on the reader), an optional sign, then digits up to the first other
// byte. No digits read as 0; long digit runs saturate at the 32-bit range.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "state/saturate.h"

enum LeadingBlanks { BLANKS_NONE, BLANKS_SPACES, BLANKS_SPACES_AND_TABS, BLANKS_WHITE_SPACE };

// `at(i)` gives the byte at i (0-255), or -1 past the end.
template <class ByteAt>
int32_t LeadingNumberAt(ByteAt at, LeadingBlanks blanks) {
  const auto blank = [blanks](int c) {
    switch (blanks) {
      case BLANKS_SPACES:
        return c == ' ';
      case BLANKS_SPACES_AND_TABS:
        return c == ' ' || c == '\t';
      case BLANKS_WHITE_SPACE:
        return c >= 0 && std::isspace(c) != 0;
      default:
        return false;
    }
  };
  size_t i = 0;
  while (blank(at(i))) ++i;
  const bool negative = at(i) == '-';
  if (at(i) == '-' || at(i) == '+') ++i;
  int64_t value = 0;
  for (int c; (c = at(i)) >= '0' && c <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{INT32_MAX} + 1);
  return SaturateToInt32(negative ? -value : value);
}

inline int32_t LeadingNumber(std::string_view text, LeadingBlanks blanks) {
  return LeadingNumberAt([text](size_t i) { return i < text.size() ? int(uint8_t(text[i])) : -1; }, blanks);
}
