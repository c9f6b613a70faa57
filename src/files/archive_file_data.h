#pragma once
// Recovery of a file's data from its deciphered stored bytes: Huffman decoding (whole, or its two ends with
// the middle stored as it is), then LZ decoding.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/archive_bytes.h"
#include "files/archive_format.h"

// Decodes the stored bytes of a packed or coded file into `out` (resized to dataSize). False for damaged
// data, including decoded sizes that differ from the record's. Each stream's head must announce the size
// the record expects before a buffer of that size is allocated, so a damaged size allocates nothing. A
// refused allocation throws std::bad_alloc: the data is not at fault.
bool DecodeArchiveFileData(const ArchiveFileRecord& record, uint8_t huffmanKb, const uint8_t* stored,
                           size_t storedLength, ArchiveBytes& out);
