/*
 * Rewrites old sequences by looking up each code's length and inserting it after the start byte,
 * while all other bytes are copied unchanged.
 */
#include "text/compiled_text_upgrade.h"

#include <algorithm>
#include <array>

#include "text/control_codes.h"

namespace {

// The length byte of each older code; 0 for codes that had no older form.
constexpr std::array<uint8_t, 33> BuildLengths() {
  std::array<uint8_t, 33> lengths{};
  // The length counts itself, the code and the arguments, so 2 means no arguments. It also equals
  // the old sequence's full size, which had a start byte but no length byte.
  for (const uint8_t code : {1, 5, 6, 9, 11, 14, 15, 16, 19, 20, 21, 23, 26, 27, 32}) lengths[code] = 2;
  for (const uint8_t code : {3, 4, 22, 24, 25, 29, 30, 31}) lengths[code] = 5;
  lengths[2] = lengths[12] = 6;
  lengths[17] = lengths[18] = 4;
  lengths[7] = 3;
  return lengths;
}
constexpr auto kLengths = BuildLengths();

}  // namespace

std::string UpgradeCompiledText(const std::string& text) {
  if (text.find(SEQUENCE_START) == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t p = 0; p < text.size();) {
    // A start byte at the very end gets code 0, which has no length, and is copied as text.
    const uint8_t code = p + 1 < text.size() ? uint8_t(text[p + 1]) : 0;
    const uint8_t length = code < kLengths.size() ? kLengths[code] : 0;
    if (text[p] != SEQUENCE_START || length == 0) {
      out += text[p++];
      continue;
    }
    out += SEQUENCE_START;
    out += char(length);
    out += char(code);
    // A cut-off sequence keeps the arguments it has. Jumping to its end keeps an argument byte of
    // 0x01 from being taken for a new head.
    const size_t end = std::min(text.size(), p + length);  // the old sequence: 0x01, code, L - 2 arguments
    out.append(text, p + 2, end - (p + 2));
    p = end;
  }
  return out;
}
