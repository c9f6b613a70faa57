#pragma once
// Deflate-compressed RGBA TIFFs with the directory first and the strips last, so that cutting the file cuts
// the strips' data and keeps the directory.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

// A straight-alpha RGBA TIFF of strips of `rowsPerStrip` rows (a divisor of the height), each compressed by
// itself; with `oneStream` every strip points at the first strip's stream (for pictures whose strips are
// all alike: a small file of a large picture). `cutStream` > 0 cuts the first strip's stream to that many
// bytes, its byte count with it (a strip whose data ends early).
std::vector<uint8_t> EncodeDeflateTiff(const std::vector<uint8_t>& rgba, int width, int height, int rowsPerStrip,
                                       bool oneStream = false, size_t cutStream = 0);

}  // namespace test
