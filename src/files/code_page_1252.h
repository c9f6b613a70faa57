#pragma once
// Code page 1252 as the system converts it: the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which iconv rejects,
// stand for U+0081, U+008D, U+008F, U+0090 and U+009D, in both directions. Characters the code page lacks
// become "?"; malformed UTF-8 becomes "?" too.

#include <string>
#include <string_view>

void Cp1252ToUtf8(std::string_view text, std::string& out);
void Utf8ToCp1252(std::string_view utf8, std::string& out);
