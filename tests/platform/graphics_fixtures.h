#pragma once
// Small image fixtures for the graphics tests: pixel grids (their BMP and TIFF encodings are in the support
// library).

#include <cstdint>
#include <vector>

#include "authoring/image_writers.h"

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

}  // namespace test
