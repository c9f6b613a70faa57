/*
 * Steps through encoded text one character at a time. DecodeUtf8 picks the sequence length from
 * the lead byte, gathers the continuation bytes and then checks the value; CharByteCount uses it
 * for UTF-8 and a lead byte test for the other code pages.
 */
#include "platform/font/text_decode.h"

namespace platform {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Lead bytes of the double-byte code pages.
bool IsDoubleByteLead(int codePage, unsigned char c) {
  switch (codePage) {
    case 932:
      return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950:
      return c >= 0x81 && c <= 0xFE;
    default:
      return false;
  }
}

}  // namespace

char32_t DecodeUtf8(const char* text, size_t length, int* bytes) {
  if (length == 0) {
    *bytes = 0;
    return 0;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  *bytes = 1;
  unsigned char c = s[0];
  if (c < 0x80) return c;
  int need;
  char32_t value;
  char32_t minimum;
  // C0 and C1 are left out, as they could only start overlong forms of values below 0x80.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1, value = c & 0x1F, minimum = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2, value = c & 0x0F, minimum = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3, value = c & 0x07, minimum = 0x10000;
  } else {
    return REPLACEMENT_CHARACTER;
  }
  if (length < size_t(need) + 1) return REPLACEMENT_CHARACTER;
  for (int i = 1; i <= need; ++i) {
    // The byte count is still 1 on failure, so the caller resumes right after the lead byte.
    if (!IsContinuation(s[i])) return REPLACEMENT_CHARACTER;
    // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (s[i] & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 would give 0), values past the Unicode range and surrogates.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return REPLACEMENT_CHARACTER;
  *bytes = need + 1;
  return value;
}

int CharByteCount(int codePage, const char* text, size_t length) {
  if (length == 0) return 0;
  if (codePage == CODE_PAGE_UTF8) {
    int bytes = 0;
    DecodeUtf8(text, length, &bytes);
    return bytes;
  }
  auto lead = static_cast<unsigned char>(text[0]);
  // A lead byte with nothing after it counts as one byte, which keeps the result within length.
  return IsDoubleByteLead(codePage, lead) && length >= 2 ? 2 : 1;
}

}  // namespace platform
