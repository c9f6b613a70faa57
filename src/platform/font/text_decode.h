#pragma once
// Character stepping in drawn text: UTF-8 decoding and the byte count of one character in a code page.

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int CODE_PAGE_UTF8 = 65001;
constexpr int CODE_PAGE_SHIFT_JIS = 932;
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the character at text[0..length). Sets *bytes to the bytes it takes (1 for a malformed or truncated
// sequence, whose value is REPLACEMENT_CHARACTER; 0 only when length is 0).
char32_t DecodeUtf8(const char* text, size_t length, int* bytes);

// The byte count of the character that starts at text[0] in the code page (UTF-8 65001, the double-byte pages
// 932, 936, 949, 950; every other page counts one byte). Never more than length; 0 for an empty text.
int CharByteCount(int codePage, const char* text, size_t length);

}  // namespace platform
