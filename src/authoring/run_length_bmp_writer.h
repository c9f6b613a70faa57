#pragma once
// Writer of run-length BMPs for fixtures: the codes given as they stand after a 40-byte header and a palette.

#include <cstdint>
#include <vector>

namespace test {

// A BMP of `bits` a pixel (8: coding 1, 4: coding 2) whose pixel data is `codes`, with a palette of
// `palette` colours (0xRRGGBB); a negative `height` marks it stored top row first.
std::vector<uint8_t> EncodeRunLengthBmp(int bits, int width, int height, const std::vector<uint8_t>& codes,
                                        const std::vector<uint32_t>& palette);

}  // namespace test
