#pragma once
// Writes the saved block of a Zere_System in the layout of a given save version, from the record's values
// as they stand (strings as raw bytes, sound ids unchanged), for save fixtures of every version.

#include <cstdint>
#include <vector>

class Zere_System;

namespace test {

std::vector<uint8_t> WriteSystemBlock(const Zere_System& s, int version);

}  // namespace test
