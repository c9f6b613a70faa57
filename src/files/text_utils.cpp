#include "files/text_utils.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

template <typename Char>
std::basic_string<Char> ReplaceAllOf(std::basic_string_view<Char> text, std::basic_string_view<Char> search,
                                     std::basic_string_view<Char> replacement) {
  std::basic_string<Char> out(text);
  if (search.empty()) return out;
  size_t at = out.find(search);
  while (at != std::basic_string<Char>::npos) {
    out.replace(at, search.size(), replacement);
    at = out.find(search, at + replacement.size());
  }
  return out;
}

}  // namespace

std::string CollapseRuns(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char b : text) {
    if (b != c || out.empty() || out.back() != c) out += b;
  }
  return out;
}

namespace {

// Bytes of the UTF-8 character a lead byte begins; 0 for controls, DEL, continuation and invalid bytes.
int LeadLength(uint8_t b) {
  if (b < 0x20) return 0;
  if (b < 0x7F) return 1;
  if (b < 0xC2) return 0;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF5) return 4;
  return 0;
}

// U+FF66-U+FFDF as UTF-8: EF BD A6-BF, EF BE 80-BF, EF BF 80-9F.
bool IsHalfWidthForDisplay(const uint8_t* c) {
  if (c[0] != 0xEF) return false;
  if (c[1] == 0xBD) return c[2] >= 0xA6 && c[2] <= 0xBF;
  if (c[1] == 0xBE) return c[2] >= 0x80 && c[2] <= 0xBF;
  if (c[1] == 0xBF) return c[2] >= 0x80 && c[2] <= 0x9F;
  return false;
}

// U+FF61-U+FF9F as UTF-8: EF BD A1-BF, EF BE 80-9F.
bool IsHalfWidthForCut(std::string_view s, size_t i) {
  if (i + 2 >= s.size() || uint8_t(s[i]) != 0xEF) return false;
  uint8_t b1 = uint8_t(s[i + 1]), b2 = uint8_t(s[i + 2]);
  if (b1 == 0xBD) return b2 >= 0xA1 && b2 <= 0xBF;
  if (b1 == 0xBE) return b2 >= 0x80 && b2 <= 0x9F;
  return false;
}

}  // namespace

bool IsValidUtf8(const char* text) {
  if (!text) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    int extra = *p < 0x80             ? 0
                : (*p & 0xE0) == 0xC0 ? 1
                : (*p & 0xF0) == 0xE0 ? 2
                : (*p & 0xF8) == 0xF0 ? 3
                                      : -1;
    if (extra < 0) return false;
    ++p;
    for (int k = 0; k < extra; ++k, ++p) {
      if ((*p & 0xC0) != 0x80) return false;  // also stops at the terminator
    }
  }
  return true;
}

namespace {

// The length of the UTF-8 character at `at` (2-4), or 0 when the bytes there begin none.
size_t MultiByteLength(std::string_view text, size_t at) {
  const uint8_t lead = uint8_t(text[at]);
  const size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((uint8_t(text[at + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string EscapedForReport(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const uint8_t c = uint8_t(text[at]);
    const size_t length = c >= 0x80                              ? MultiByteLength(text, at)
                          : (c < 0x20 || c == 0x7F || c == '\\') ? 0
                                                                 : 1;
    if (length > 0) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    out += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    ++at;
  }
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
  return ReplaceAllOf(text, search, replacement);
}

std::u16string ReplaceAllW(std::u16string_view text, std::u16string_view search,
                           std::u16string_view replacement) {
  return ReplaceAllOf(text, search, replacement);
}

int GetDisplayWidth(const char* utf8) {
  if (!utf8) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  int width = 0;
  while (*p) {
    int length = LeadLength(*p);
    if (length == 0) {
      ++p;
      continue;
    }
    int present = 1;
    while (present < length && p[present] != 0) ++present;
    if (length == 1)
      width += 1;
    else
      width += (present == 3 && length == 3 && IsHalfWidthForDisplay(p)) ? 1 : 2;
    p += present;
  }
  return width;
}

std::string CutToDisplayWidth(std::string_view utf8, unsigned maxWidth, bool addDots) {
  std::string out;
  unsigned width = 0;
  size_t pos = 0;
  bool leftOut = false;
  while (pos < utf8.size() && width < maxWidth) {
    uint8_t lead = uint8_t(utf8[pos]);
    size_t length;
    unsigned charWidth;
    if (lead >= 0xF0) {
      length = 4, charWidth = 2;
    } else if (lead >= 0xE0) {
      length = 3, charWidth = IsHalfWidthForCut(utf8, pos) ? 1 : 2;
    } else if (lead >= 0xC0) {
      length = 2, charWidth = 2;
    } else {
      length = 1, charWidth = (lead == 0x0A || lead == 0x0D) ? 0 : 1;
    }
    width += charWidth;
    if (width <= maxWidth)
      out.append(utf8.substr(pos, length));
    else
      leftOut = true;
    pos += length;
  }
  if (addDots && (leftOut || pos < utf8.size())) out += "..";
  return out;
}

const char* IntToText(int value) {
  thread_local std::array<std::array<char, 256>, 10> ring;
  thread_local int index = 0;
  index = (index + 1) % 10;
  std::snprintf(ring[size_t(index)].data(), 256, "%d", value);
  return ring[size_t(index)].data();
}
