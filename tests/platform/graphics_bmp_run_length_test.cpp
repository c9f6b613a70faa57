// Run-length BMPs (8 bits, 4 bits a pixel) read code by code: runs, pixels as they stand, deltas and early
// ends put their pixels where the codes say, pixels no code writes are transparent, and damage (a run or a
// delta leaving its row or the picture, data ending early, a top-down file) refuses the file whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "authoring/run_length_bmp_writer.h"
#include "platform/graphics/image_decode.h"

namespace {

using platform::graphics::DecodedImage;
using platform::graphics::DecodeImage;
using Bytes = std::vector<uint8_t>;

// A run-length BMP of `bits` whose codes are `codes`, with a palette of four colours (see the pixel names
// below); a negative `height` stores it top row first.
Bytes RunLengthBmp(int bits, int width, int height, const Bytes& codes) {
  return test::EncodeRunLengthBmp(bits, width, height, codes, {0x0A141E, 0xC89664, 0x0000FF, 0xFFFF00});
}

// The palette's colours and the pixel no code wrote, as RGBA.
const Bytes P0 = {10, 20, 30, 255}, P1 = {200, 150, 100, 255}, P2 = {0, 0, 255, 255}, P3 = {255, 255, 0, 255},
            NONE = {0, 0, 0, 0};

// Pixels listed top row first, left to right.
Bytes Picture(std::initializer_list<Bytes> pixels) {
  Bytes rgba;
  for (const Bytes& p : pixels) rgba.insert(rgba.end(), p.begin(), p.end());
  return rgba;
}

// Codes: a count above 0 is a run (8 bits: that many of the next byte's index; 4 bits: its high and low
// halves by turns); 0 0 ends a line, 0 1 the bitmap, 0 2 dx dy moves right and up, 0 n (n >= 3) gives n
// indices as they stand, padded to an even number of bytes. Rows are stored bottom first.
TEST(BmpRunLengthTest, CodesPutTheirPixelsAndLeaveTheRestTransparent) {
  const struct {
    const char* name;
    Bytes file;
    Bytes pixels;
  } cases[] = {
      // Bottom row: two of 1, then 2 3 0 as they stand (one pad byte); top row: five of 2.
      {"8 bits, runs and pixels as they stand",
       RunLengthBmp(8, 5, 2, {2, 1, 0, 3, 2, 3, 0, 0, 0, 0, 5, 2, 0, 1}),
       Picture({P2, P2, P2, P2, P2, P1, P1, P2, P3, P0})},
      // Bottom row: five of 0x12 (1 2 1 2 1); top row: 3 0 2 as they stand (two bytes, no pad), two of 1.
      {"4 bits, runs and pixels as they stand",
       RunLengthBmp(4, 5, 2, {5, 0x12, 0, 0, 0, 3, 0x30, 0x20, 2, 0x11, 0, 1}),
       Picture({P3, P0, P2, P1, P1, P1, P2, P1, P2, P1})},
      // Bottom row: one 1 at x 0, then a delta of 2 right and 1 up to (3, middle row): one 2; the line's end
      // goes to the top row: two of 3, and the bitmap ends.
      {"8 bits, a delta and early ends", RunLengthBmp(8, 4, 3, {1, 1, 0, 2, 2, 1, 1, 2, 0, 0, 2, 3, 0, 1}),
       Picture({P3, P3, NONE, NONE, NONE, NONE, NONE, P2, P1, NONE, NONE, NONE})},
      // Bottom row: 0x21 twice (2 1 2); a delta of 0 right and 1 up to (3, top row): a run of one 0x3F (3).
      // The data ends with the bitmap's end code after a top row left short.
      {"4 bits, a delta and an early end", RunLengthBmp(4, 4, 2, {3, 0x21, 0, 2, 0, 1, 1, 0x3F, 0, 1}),
       Picture({NONE, NONE, NONE, P3, P2, P1, P2, NONE})},
      // Every row filled to its end, the data ending without the end code.
      {"8 bits, data ending after the last row", RunLengthBmp(8, 2, 2, {2, 1, 0, 0, 2, 0}),
       Picture({P0, P0, P1, P1})},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.width * image.height * 4, int(c.pixels.size())) << c.name;
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the pixels differ";
  }
}

TEST(BmpRunLengthTest, DamageRefusesTheFileWhole) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      // 4 x 3: the middle row holds a run of 6 (two pixels past its end).
      {"8 bits, a run overflowing its row", RunLengthBmp(8, 4, 3, {4, 1, 0, 0, 6, 2, 0, 0, 4, 3, 0, 1})},
      {"4 bits, pixels as they stand overflowing their row",
       RunLengthBmp(4, 4, 2, {4, 0x11, 0, 0, 0, 5, 0x12, 0x12, 0x10, 0, 0, 1})},
      {"8 bits, a run after the last row's end", RunLengthBmp(8, 2, 1, {2, 1, 0, 0, 1, 1, 0, 1})},
      {"8 bits, a delta past the top row", RunLengthBmp(8, 4, 2, {2, 1, 0, 2, 0, 2, 1, 1, 0, 1})},
      {"4 bits, a delta past the row's end", RunLengthBmp(4, 4, 2, {2, 0x11, 0, 2, 3, 0, 0, 1})},
      {"8 bits, data ending in the top row", RunLengthBmp(8, 2, 2, {2, 1, 0, 0, 1, 0})},
      {"8 bits, an index past the palette", RunLengthBmp(8, 2, 1, {2, 4, 0, 1})},
      {"8 bits, stored top row first", RunLengthBmp(8, 2, -2, {2, 1, 0, 0, 2, 0, 0, 1})},
      {"4 bits, stored top row first", RunLengthBmp(4, 2, -2, {2, 0x11, 0, 0, 2, 0, 0, 1})},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " was shown";
  }
}

}  // namespace
