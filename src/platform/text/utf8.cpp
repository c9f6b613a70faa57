#include "platform/text/utf8.h"

namespace platform {
namespace {

// A lead byte: how many continuation bytes follow, the bits it holds, and the range of the first
// continuation byte (narrower after E0, ED, F0 and F4, which rules out overlong forms, surrogates and values
// above U+10FFFF).
struct Lead {
  int continuation;
  char32_t value;
  int low, high;
};

bool ReadLead(unsigned char c, Lead* lead) {
  if (c >= 0xC2 && c <= 0xDF) {
    *lead = {1, char32_t(c & 0x1F), 0x80, 0xBF};
  } else if (c >= 0xE0 && c <= 0xEF) {
    *lead = {2, char32_t(c & 0x0F), c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF};
  } else if (c >= 0xF0 && c <= 0xF4) {
    *lead = {3, char32_t(c & 0x07), c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF};
  } else {
    return false;
  }
  return true;
}

}  // namespace

char32_t DecodeUtf8(const char* text, size_t length, int* bytes) {
  *bytes = length == 0 ? 0 : 1;
  if (length == 0) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (s[0] < 0x80) return s[0];
  Lead lead;
  if (!ReadLead(s[0], &lead)) return REPLACEMENT_CHARACTER;
  char32_t value = lead.value;
  for (int i = 1; i <= lead.continuation; ++i) {
    if (size_t(i) >= length) return REPLACEMENT_CHARACTER;
    const unsigned char c = s[i];
    if (c < (i == 1 ? lead.low : 0x80) || c > (i == 1 ? lead.high : 0xBF)) return REPLACEMENT_CHARACTER;
    value = (value << 6) | (c & 0x3F);
    *bytes = i + 1;
  }
  return value;
}

std::string EncodeUtf8(char32_t c) {
  if (c > MAX_CHARACTER || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT_CHARACTER;
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace platform
