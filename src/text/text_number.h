#pragma once
// Numbers written in message text: leading spaces, an optional sign, then decimal digits up to the first
// other byte; no digits read as 0. Long digit runs saturate at the 32-bit range.

#include <cstdint>
#include <string_view>

class TokenText;

int32_t ParseTextNumber(std::string_view text);
int32_t ParseTextNumber(const TokenText& text, size_t from);
