// Run-length BMPs (8 bits, 4 bits a pixel) read code by code: runs, pixels as they stand, deltas and early
// ends put their pixels where the codes say, pixels past a row's end are dropped, pixels no code writes are
// transparent, and damage (a run after the last row, a delta leaving the picture, an index past the palette,
// data ending before half of the rows, a top-down file) refuses the file whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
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
      // 4 x 3: the middle row holds a run of 6 of 2, its last two pixels dropped.
      {"8 bits, a run overflowing its row", RunLengthBmp(8, 4, 3, {4, 1, 0, 0, 6, 2, 0, 0, 4, 3, 0, 1}),
       Picture({P3, P3, P3, P3, P2, P2, P2, P2, P1, P1, P1, P1})},
      // Bottom row: four of 1; top row: 1 2 1 2 1 as they stand (three bytes and a pad), the fifth dropped.
      {"4 bits, pixels as they stand overflowing their row",
       RunLengthBmp(4, 4, 2, {4, 0x11, 0, 0, 0, 5, 0x12, 0x12, 0x10, 0, 0, 1}),
       Picture({P1, P2, P1, P2, P1, P1, P1, P1})},
      // Bottom row: two of 1; the data ends after one 0 in the top row (one of two rows whole: half).
      {"8 bits, data ending in the top row", RunLengthBmp(8, 2, 2, {2, 1, 0, 0, 1, 0}),
       Picture({P0, NONE, P1, P1})},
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
      {"8 bits, a run after the last row's end", RunLengthBmp(8, 2, 1, {2, 1, 0, 0, 1, 1, 0, 1})},
      {"4 bits, pixels as they stand after the last row's end",
       RunLengthBmp(4, 2, 1, {2, 0x11, 0, 0, 0, 3, 0x12, 0x10, 0, 1})},
      {"8 bits, a delta past the top row", RunLengthBmp(8, 4, 2, {2, 1, 0, 2, 0, 2, 1, 1, 0, 1})},
      {"4 bits, a delta past the row's end", RunLengthBmp(4, 4, 2, {2, 0x11, 0, 2, 3, 0, 0, 1})},
      // One of three rows whole when the data ends: less than half.
      {"8 bits, data ending in the middle row", RunLengthBmp(8, 2, 3, {2, 1, 0, 0, 1, 0})},
      {"8 bits, an index past the palette", RunLengthBmp(8, 2, 1, {2, 4, 0, 1})},
      {"4 bits, an index past the palette in a clipped run", RunLengthBmp(4, 3, 1, {4, 0x14, 0, 1})},
      {"8 bits, stored top row first", RunLengthBmp(8, 2, -2, {2, 1, 0, 0, 2, 0, 0, 1})},
      {"4 bits, stored top row first", RunLengthBmp(4, 2, -2, {2, 0x11, 0, 0, 2, 0, 0, 1})},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " was shown";
  }
}

// Files whose writer codes each row's padding as pixels (rows of 5, 6 and 7 indices coded over 8, of 29
// over 30), so that runs pass their row's end: each row shows its own pixels, the rest of a run is dropped
// and nothing reaches the next row. The 4-bit file ends without the end-of-bitmap code.
TEST(BmpRunLengthTest, RunsOverARowsPaddingAreClippedAtItsEnd) {
  const auto coded = [](int bits, int width, int codedWidth, const std::vector<Bytes>& rows, bool endCode) {
    return RunLengthBmp(bits, width, int(rows.size()), test::RunLengthCodes(bits, codedWidth, rows, endCode));
  };
  Bytes top29(10, 2), picture29;
  top29.insert(top29.end(), 19, 1);
  for (const auto& [pixel, count] : {std::pair{P2, 10}, std::pair{P1, 19}, std::pair{P0, 29}})
    for (int i = 0; i < count; ++i) picture29.insert(picture29.end(), pixel.begin(), pixel.end());
  const struct {
    const char* name;
    Bytes file;
    Bytes pixels;
  } cases[] = {
      // Bottom: 3 of 1, 1 of 2, a run of 4 of 0 from x 4 (one pixel in the row); top: 1 of 3, a run of 7 of
      // 0 from x 1 (four in the row).
      {"8 bits, 5 wide", coded(8, 5, 8, {{1, 1, 1, 2, 0}, {3, 0, 0, 0, 0}}, true),
       Picture({P3, P0, P0, P0, P0, P1, P1, P1, P2, P0})},
      // Bottom: 6 of 2, a run of 2 of 0 from x 6 (none in the row); top: 1 of 1, 2 of 0, 1 of 3, a run of 4
      // of 0 from x 4 (two in the row).
      {"8 bits, 6 wide", coded(8, 6, 8, {{2, 2, 2, 2, 2, 2}, {1, 0, 0, 3, 0, 0}}, true),
       Picture({P1, P0, P0, P3, P0, P0, P2, P2, P2, P2, P2, P2})},
      // Bottom: a run of 8 of 0 (seven in the row); middle: single pixels, the eighth (0) dropped; top: 6 of
      // 2, a run of 2 of 0 from x 6 (one in the row).
      {"8 bits, 7 wide",
       coded(8, 7, 8, {{0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 1, 2, 3, 1}, {2, 2, 2, 2, 2, 2, 0}}, true),
       Picture({P2, P2, P2, P2, P2, P2, P0, P1, P2, P3, P1, P2, P3, P1, P0, P0, P0, P0, P0, P0, P0})},
      // Bottom: a run of 30 of 0x00 (29 in the row); top: 10 of 0x22, 19 of 0x11, a run of 1 of 0x00 from x
      // 29 (none in the row); no end-of-bitmap code.
      {"4 bits, 29 wide, no end code", coded(4, 29, 30, {Bytes(29, 0), top29}, false), picture29},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.width * image.height * 4, int(c.pixels.size())) << c.name;
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the pixels differ";
  }
}

}  // namespace
