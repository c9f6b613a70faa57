#pragma once
// Small image fixtures for the graphics tests: pixel grids and their BMP and TIFF encodings.

#include <cstdint>
#include <vector>

namespace test {

struct Rgba {
  uint8_t r, g, b, a;
};

// width x height pixels of one colour, as RGBA bytes.
std::vector<uint8_t> SolidPixels(int width, int height, Rgba colour);
// A 2 x 2 image: red, green / blue, white (all opaque).
std::vector<uint8_t> FourColourPixels();
// An image's pixels as RGBA bytes (a test failure when the handle is bad).
std::vector<uint8_t> ImagePixels(int image);
// Uncompressed 24-bit BMP (bottom-up rows) of RGBA pixels (alpha dropped).
std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height);
// Uncompressed little-endian RGBA TIFF, one strip.
std::vector<uint8_t> EncodeTiff(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace test
