#pragma once
// Whole-file reads of game files.

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file into `out` ("\\" separates too, and letter case is ignored when the exact name is
// missing). False when it cannot be opened or read, or is larger than the program reads into memory at once.
bool ReadWholeGameFile(const std::string& path, std::vector<uint8_t>& out);

// The largest file read into memory whole.
constexpr int64_t MAX_WHOLE_FILE_SIZE = int64_t(1) << 30;
