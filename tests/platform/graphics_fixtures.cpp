/*
 * Builds RGBA byte vectors without row padding and reads an image's pixels back through the
 * platform call.
 */
#include "graphics_fixtures.h"

#include <gtest/gtest.h>

#include "platform/graphics/image.h"

namespace test {

std::vector<uint8_t> SolidPixels(int width, int height, Rgba c) {
  std::vector<uint8_t> out;
  // A 2 x 3 grid gives 24 bytes; a zero side gives none.
  for (int i = 0; i < width * height; ++i) out.insert(out.end(), {c.r, c.g, c.b, c.a});
  return out;
}

std::vector<uint8_t> FourColourPixels() {
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

std::vector<uint8_t> ImagePixels(int image) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // ASSERT_EQ cannot be used in a function returning a value, so after a failure the caller still
  // runs on.
  EXPECT_EQ(platform::ReadImagePixels(image, &rgba, &w, &h), 1) << "image " << image << " cannot be read";
  return rgba;
}

}  // namespace test
