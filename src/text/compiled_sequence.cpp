/*
 * Measures control sequences and converts numbers to and from base-64 digits that are offset by
 * 14.
 */
#include "text/compiled_sequence.h"

#include <algorithm>

#include "text/control_codes.h"

namespace {

constexpr int32_t kDigitBias = 14;
// The largest top digit that still fits a byte.
constexpr int32_t kTopDigitMax = 255 - kDigitBias;

}  // namespace

size_t SequenceLengthAt(std::string_view text, size_t p) {
  if (p + 1 >= text.size() || text[p] != SEQUENCE_START) return 0;
  const int32_t length = int8_t(text[p + 1]);
  // Compares with the bytes that remain, so a sequence cut off by the end of the text is refused.
  if (length < 2 || size_t(length) + 1 > text.size() - p) return 0;
  return size_t(length) + 1;
}

void AppendDigits(std::string& out, int32_t value, int count) {
  value = std::max(value, 0);
  int32_t shift = 6 * (count - 1);
  // With three digits 9999 splits into 2, 28, 15 and is written as 16, 42, 29. Negative values
  // were raised to 0 above.
  out += char(std::min(value >> shift, kTopDigitMax) + kDigitBias);
  while ((shift -= 6) >= 0) out += char(((value >> shift) & 63) + kDigitBias);
}

int32_t ReadDigits(std::string_view text, size_t p, int count) {
  int32_t value = 0;
  // Text that ends early gives the value of the digits present.
  for (int i = 0; i < count && p + size_t(i) < text.size(); ++i) {
    value = value * 64 + (uint8_t(text[p + size_t(i)]) - kDigitBias);
  }
  return value;
}
