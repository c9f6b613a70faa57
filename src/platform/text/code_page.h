#pragma once
// The code pages of the game's character sets: their numbers, the lead-byte test of the double-byte pages
// and the byte count of one character.

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t CODE_PAGE_SHIFT_JIS = 932;
constexpr uint32_t CODE_PAGE_GBK = 936;
constexpr uint32_t CODE_PAGE_KOREAN = 949;
constexpr uint32_t CODE_PAGE_BIG5 = 950;
constexpr uint32_t CODE_PAGE_WESTERN = 1252;
constexpr uint32_t CODE_PAGE_UTF8 = 65001;

// True when `byte` starts a two-byte character in the double-byte code pages 932, 936, 949 and 950; false
// in every other page.
bool IsLeadByte(uint32_t codePage, uint8_t byte);

// The byte count of the character that starts at text[0] in the code page (UTF-8 65001 as DecodeUtf8 steps,
// the double-byte pages 932, 936, 949, 950; every other page counts one byte). Never more than length; 0 for
// an empty text.
int CharByteCount(uint32_t codePage, const char* text, size_t length);

}  // namespace platform
