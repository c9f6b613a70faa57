#pragma once
// Compiled message text keeps a literal backslash as the bytes 0x01 0x02 0x01; tools that show raw text turn
// them back.

#include <string>
#include <string_view>

// A copy in which every 0x01 0x02 0x01 is a plain "\"; every other byte, plain backslashes included, stays.
std::string RestoreBackslashes(std::string_view text);
