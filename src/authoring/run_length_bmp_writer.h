#pragma once
// Writer of run-length BMPs for fixtures: the codes given as they stand after a 40-byte header and a palette,
// or made from rows of palette indices as writers code them.

#include <cstdint>
#include <vector>

namespace test {

// A BMP of `bits` a pixel (8: coding 1, 4: coding 2) whose pixel data is `codes`, with a palette of
// `palette` colours (0xRRGGBB); a negative `height` marks it stored top row first.
std::vector<uint8_t> EncodeRunLengthBmp(int bits, int width, int height, const std::vector<uint8_t>& codes,
                                        const std::vector<uint32_t>& palette);

// The codes of `rows` of palette indices (bottom row first) as some writers code them: each row is coded
// over `codedWidth` pixels, its padding (index 0) taken as pixels, in runs of one index of at most 255
// pixels (4 bits: both halves of the run's byte the index), rows separated by the end-of-line code, and the
// end-of-bitmap code after the last row when `endCode`.
std::vector<uint8_t> RunLengthCodes(int bits, int codedWidth, const std::vector<std::vector<uint8_t>>& rows,
                                    bool endCode);

}  // namespace test
