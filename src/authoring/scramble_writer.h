#pragma once
// Writes data files in the shared container form (header, seeds, checksum, scrambled body), as the editor
// and the save writer do, for fixtures.

#include <cstdint>
#include <vector>

#include "files/data_file_header.h"

namespace test {

struct DataFileOptions {
  uint8_t seeds[3] = {0x5A, 0x13, 0xC7};  // pass 1, 2, 3; all 0 writes a plain body without checksum
  bool scramble = true;  // false: plain body with the signature (the seeds and checksum are still stored)
  bool utf8 = true;      // the header's UTF-8 flag
};

// Header + body. A scrambled file holds no signature; a plain one holds its layout's signature letters.
// The checksum byte holds the sum of the plain body (when any seed is non-zero).
std::vector<uint8_t> WriteDataFile(DataFileKind kind, const std::vector<uint8_t>& body,
                                   const DataFileOptions& options = {});

// Stores the checksum of file[start, end) at `checksumOffset` (when >= 0) and scrambles that range with the
// three seeds, as a writer does.
void ScrambleForWrite(std::vector<uint8_t>& file, int start, const uint8_t seeds[3], int checksumOffset);

}  // namespace test
