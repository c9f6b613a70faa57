#pragma once
// The one UTF-8 decoder of the program: the text conversions, the font layer and the debug window all step
// through UTF-8 with it.

#include <cstddef>
#include <string>

namespace platform {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char32_t MAX_CHARACTER = 0x10FFFF;

// Decodes the character at text[0..length) and sets *bytes to the bytes it takes (0 only when length is 0).
// A malformed sequence (overlong form, surrogate, value above U+10FFFF, missing or wrong continuation byte,
// cut off by the end) gives REPLACEMENT_CHARACTER and takes the bytes that could still have begun a valid
// character, at least one: "\xE3\x81A" is one replacement and "A", "\xE0\x80" two replacements.
char32_t DecodeUtf8(const char* text, size_t length, int* bytes);

// The UTF-8 bytes of a character (REPLACEMENT_CHARACTER's for a surrogate or a value above MAX_CHARACTER).
std::string EncodeUtf8(char32_t character);

}  // namespace platform
