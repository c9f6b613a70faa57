#pragma once
// Writers of uncompressed BMP and TIFF images for fixtures.

#include <cstdint>
#include <vector>

namespace test {

// Uncompressed 24-bit BMP (bottom-up rows) of RGBA pixels (alpha dropped).
std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height);
// Uncompressed little-endian RGBA TIFF, one strip.
std::vector<uint8_t> EncodeTiff(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace test
