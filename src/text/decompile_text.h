#pragma once
// Compiled text turned back towards escape text, for file names that pass through string variables: the
// argument-free sequences become their codes again, the font-size, icon, pen and edge/shadow sequences are
// dropped, every other sequence stays.

#include <string>
#include <string_view>

std::string DecompileText(std::string_view text);
