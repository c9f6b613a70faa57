/*
 * Converts between CP1252 and UTF-8 by way of UTF-16, with one table built on first use and shared
 * by both directions. Decoding indexes the table by byte; encoding passes ASCII through and
 * searches the sorted upper half.
 */
#include "files/code_page_1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "files/iconv_core.h"
#include "files/utf16_codec.h"
#include "messages/utf16_to_utf8.h"

namespace {

struct Cp1252Table {
  std::array<char16_t, 256> toUnicode{};
  std::array<std::pair<char16_t, uint8_t>, 128> fromUnicode{};  // the upper half, sorted by code point

  Cp1252Table() {
    for (int b = 0; b < 256; ++b) {
      toUnicode[size_t(b)] = char16_t(b);
      if (b < 0x80) continue;
      std::string utf8;
      const char byte = char(b);
      // A byte the strict conversion rejects keeps the identity value set above, and the reverse
      // entry below is taken from that same value.
      if (ConvertCharset("CP1252", "UTF-8", std::string_view(&byte, 1), utf8, ConvertPolicy::kStrict)) {
        std::u16string wide = Utf8ToUtf16(utf8);
        if (wide.size() == 1) toUnicode[size_t(b)] = wide[0];
      }
      fromUnicode[size_t(b - 0x80)] = {toUnicode[size_t(b)], uint8_t(b)};
    }
    std::sort(fromUnicode.begin(), fromUnicode.end());
  }

  char Encode(char16_t unit) const {
    if (unit < 0x80) return char(unit);
    // Pairs compare by code point, then byte; byte 0 sorts lowest, so the search cannot step past
    // an entry for `unit`.
    auto it = std::lower_bound(fromUnicode.begin(), fromUnicode.end(), std::make_pair(unit, uint8_t(0)));
    return it != fromUnicode.end() && it->first == unit ? char(it->second) : '?';
  }
};

const Cp1252Table& Table() {
  static const Cp1252Table table;
  return table;
}

}  // namespace

void Cp1252ToUtf8(std::string_view text, std::string& out) {
  const Cp1252Table& table = Table();
  std::u16string wide(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) wide[i] = table.toUnicode[uint8_t(text[i])];
  out = Utf16ToUtf8(wide);
}

void Utf8ToCp1252(std::string_view utf8, std::string& out) {
  const Cp1252Table& table = Table();
  std::u16string wide = Utf8ToUtf16(utf8);
  out.clear();
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    // A surrogate pair is one character: its high half encodes as "?" and the unit after it is
    // skipped, so U+1F600 gives one "?", not two.
    bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size();
    out += table.Encode(wide[i]);
    if (pair) ++i;
  }
}
