#pragma once
// UTF-8 -> UTF-16 (char16_t); malformed input becomes U+FFFD as platform::DecodeUtf8 steps over it. The other
// direction is the message catalogue's Utf16ToUtf8 (messages/utf16_to_utf8.h).

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
// Appends to `out`, for callers that reuse a buffer.
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
