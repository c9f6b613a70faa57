#pragma once
// PNG files of each pixel layout a game's images come in, for fixtures and benchmarks (written by libpng).

#include <cstdint>
#include <vector>

namespace test {

enum class PngLayout {
  kRgba,     // 8-bit RGBA
  kRgb,      // 8-bit RGB, the alpha dropped
  kGray,     // 8-bit grey, from the green channel
  kPalette,  // 8-bit palette with alpha; the pixels must hold at most 256 colours
};

// PNG of RGBA pixels (rows top first) in the layout; empty when the pixels do not fit it.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height, PngLayout layout);

// A black 1-bit grey PNG written row by row: a small file of a picture of any size (8 KB for 8192 x 8192).
std::vector<uint8_t> EncodeBlackBitPng(int width, int height);

}  // namespace test
