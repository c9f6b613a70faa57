#pragma once
// Encoder of the archive's LZ stream (hash chains over a 256 KB window, lazy matching), for the packer and
// the tests.

#include <cstdint>
#include <string_view>
#include <vector>

namespace test {

// The LZ stream of `data` (less than 4 GB); the escape byte is the least frequent byte value.
std::vector<uint8_t> EncodeArchiveLz(std::string_view data);

// One copy item's bytes (escape, code, optional length byte, distance bytes) for hand-made streams.
std::vector<uint8_t> ArchiveLzCopyItem(uint8_t escape, uint32_t length, uint32_t distance);

// A stream around a hand-made body: D, P = 9 + body size, E, body.
std::vector<uint8_t> ArchiveLzStream(uint32_t decodedSize, uint8_t escape, const std::vector<uint8_t>& body);

}  // namespace test
