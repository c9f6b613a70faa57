#include "text/text_number.h"

#include <algorithm>
#include <limits>

#include "text/token_text.h"

namespace {

// `at(i)` gives the byte at i, or -1 past the end.
template <class ByteAt>
int32_t ParseNumber(ByteAt at) {
  size_t i = 0;
  while (at(i) == ' ') ++i;
  const bool negative = at(i) == '-';
  if (at(i) == '-' || at(i) == '+') ++i;
  int64_t value = 0;
  for (int c; (c = at(i)) >= '0' && c <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
  }
  return SaturateToInt32(negative ? -value : value);
}

}  // namespace

int32_t SaturateToInt32(int64_t value) {
  return int32_t(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t ParseTextNumber(std::string_view text) {
  return ParseNumber([text](size_t i) { return i < text.size() ? int(uint8_t(text[i])) : -1; });
}

int32_t ParseTextNumber(const TokenText& text, size_t from) {
  return ParseNumber(
      [&text, from](size_t i) { return from + i < text.Size() ? int(uint8_t(text.At(from + i))) : -1; });
}
