#pragma once
// UTF-8 <-> UTF-16 (char16_t). Malformed input becomes U+FFFD.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Appending forms, for callers that reuse a buffer.
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
void AppendUtf16AsUtf8(std::u16string_view utf16, std::string& out);
