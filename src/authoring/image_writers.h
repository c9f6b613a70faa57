#pragma once
// Writers of BMP and TIFF images for fixtures.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

// Uncompressed BMP (bottom-up rows) of RGBA pixels: 24-bit (alpha dropped) or 32-bit (blue, green, red and
// alpha bytes, no bit fields).
std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height, int bits = 24);
// How a TIFF holds its pixels: strips of `rowsPerStrip` rows (0: one strip), or square tiles of `tileSide`
// pixels (a multiple of 16) when that is not 0. `deflate` compresses each block by itself; with `oneStream`
// every block points at the first block's data (for pictures whose blocks are all alike: a small file of a
// large picture); `cutFirst` > 0 cuts the first block's data to that many bytes, its byte count with it (a
// block whose data ends early).
// `bits` 16 stores each sample v as v x 257; `orientation` other than 1 is written as the Orientation tag;
// `associated` marks the alpha as associated (the colours taken as multiplied by it) instead of straight.
struct TiffLayout {
  int rowsPerStrip = 0;
  int tileSide = 0;
  bool deflate = false;
  bool oneStream = false;
  size_t cutFirst = 0;
  int bits = 8;
  int orientation = 1;
  bool associated = false;
};

// Little-endian RGBA TIFF of the pixels in the order given (row 0 first, whatever the
// orientation tag says). The directory comes first and the pixels last, strip after strip or tile after tile
// (row by row), so that cutting the file cuts the last ones.
std::vector<uint8_t> EncodeTiff(const std::vector<uint8_t>& rgba, int width, int height,
                                TiffLayout layout = {});

}  // namespace test
