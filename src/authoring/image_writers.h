#pragma once
// Writers of uncompressed BMP and TIFF images for fixtures.

#include <cstdint>
#include <vector>

namespace test {

// Uncompressed 24-bit BMP (bottom-up rows) of RGBA pixels (alpha dropped).
std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height);
// How a TIFF holds its pixels: strips of `rowsPerStrip` rows (0: one strip), or square tiles of `tileSide`
// pixels (a multiple of 16) when that is not 0.
struct TiffLayout {
  int rowsPerStrip = 0;
  int tileSide = 0;
};

// Uncompressed little-endian RGBA TIFF. The directory comes first and the pixels last, strip after strip or
// tile after tile (row by row), so that cutting the file cuts the last ones.
std::vector<uint8_t> EncodeTiff(const std::vector<uint8_t>& rgba, int width, int height, TiffLayout layout = {});

}  // namespace test
