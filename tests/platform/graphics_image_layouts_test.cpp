// Picture layouts shown as viewers show them: TIFFs of small uncompressed tiles, BigTIFF, CMYK with alpha
// and 16-bit associated alpha; BMPs whose pixels are given by bit masks, each channel scaled to 8 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "authoring/byte_writer.h"
#include "image_test_files.h"
#include "platform/graphics/image_decode.h"

namespace {

using platform::graphics::DecodedImage;
using platform::graphics::DecodeImage;
using Bytes = std::vector<uint8_t>;

// The writers' samples of a `width` x `height` picture as RGBA: grey (one sample) made R = G = B, opaque
// unless it has 4 samples.
Bytes Samples(int width, int height, int samples) {
  Bytes rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c)
        rgba.push_back(c == 3 ? (samples == 4 ? test::SampleAt(x, y, 3) : uint8_t(255))
                              : test::SampleAt(x, y, samples == 1 ? 0 : c));
  return rgba;
}

// Tiles of 16 x 16 whose size is no multiple of 1 KiB (256, 768 and 512 bytes), uncompressed; a BigTIFF;
// CMYK with an alpha sample (each colour (255 - ink) x (255 - black) / 255, rounded down, as libtiff reads
// inks); 16-bit associated alpha divided out before the colours are rounded to 8 bits.
TEST(ImageLayoutsTest, TiffLayoutsShowTheirPixels) {
  const struct {
    const char* name;
    test::TiffSpec spec;
    Bytes pixels;
  } cases[] = {
      {"8-bit grey tiles",
       {.width = 32, .height = 32, .samples = 1, .compression = 1, .tileSide = 16},
       Samples(32, 32, 1)},
      {"8-bit RGB tiles",
       {.width = 32, .height = 32, .samples = 3, .compression = 1, .tileSide = 16},
       Samples(32, 32, 3)},
      {"16-bit grey tiles",
       {.width = 32, .height = 32, .samples = 1, .bitsPerSample = 16, .compression = 1, .tileSide = 16},
       Samples(32, 32, 1)},
      {"BigTIFF, RGBA strips", {.bigTiff = true}, Samples(8, 8, 4)},
      {"BigTIFF, RGB tiles",
       {.width = 32, .height = 32, .samples = 3, .tileSide = 16, .bigTiff = true},
       Samples(32, 32, 3)},
      // Inks (0, 255, 255, 0) show red; (64, 128, 0, 64): 191 x 191 / 255 = 143, 191 x 127 / 255 = 95, 191.
      {"CMYK + alpha",
       {.width = 2,
        .height = 1,
        .samples = 5,
        .photometric = 5,
        .values = {0, 255, 255, 0, 128, 64, 128, 0, 64, 0}},
       {255, 0, 0, 128, 143, 95, 191, 0}},
      // 384 and 768 over alpha 768 of 65535: 32768 and 65535, then 128 and 255; the alpha 768 is 3.
      {"16-bit RGBA, associated alpha",
       {.width = 2,
        .height = 1,
        .bitsPerSample = 16,
        .compression = 1,
        .alphaKind = 1,
        .wideValues = {384, 0, 768, 768, 32768, 32768, 0, 65535}},
       {128, 0, 255, 3, 128, 128, 0, 255}},
  };
  for (const auto& c : cases) {
    const Bytes tiff = test::WriteTiff(c.spec);
    ASSERT_FALSE(tiff.empty()) << c.name << ": the fixture was not written";
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.width, c.spec.width) << c.name;
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the pixels differ";
  }
}

// The kind of a fourth sample after RGB (ExtraSamples): 0, unspecified data, is no alpha (opaque, colours as
// stored); 2 straight alpha; 1 associated alpha, the colours divided by it, rounded: 100 x 255 / 128 = 199.2
// -> 199, 64 -> 127.5 -> 128, 32 -> 63.75 -> 64, alpha 0 -> 0; no tag: the fourth sample is straight alpha.
// A grey file's second sample marked unspecified is no alpha either. Strips or tiles alike.
TEST(ImageLayoutsTest, OnlyExtraSamplesMarkedAlphaAreAlpha) {
  const Bytes stored = {100, 64, 32, 128, 64, 32, 16, 0};
  const Bytes opaque = {100, 64, 32, 255, 64, 32, 16, 255}, divided = {199, 128, 64, 128, 0, 0, 0, 0};
  const struct {
    const char* name;
    test::TiffSpec spec;
    Bytes pixels;
  } cases[] = {
      {"RGB + unspecified", {.width = 2, .height = 1, .alphaKind = 0, .values = stored}, opaque},
      {"RGB + unspecified, tiles",
       {.width = 2, .height = 1, .alphaKind = 0, .values = stored, .tileSide = 16},
       opaque},
      {"RGB + unspecified, 16 bits",
       {.width = 2, .height = 1, .bitsPerSample = 16, .alphaKind = 0, .values = stored},
       opaque},
      {"RGB + straight alpha", {.width = 2, .height = 1, .alphaKind = 2, .values = stored}, stored},
      {"RGB + associated alpha", {.width = 2, .height = 1, .alphaKind = 1, .values = stored}, divided},
      {"RGB + a sample without ExtraSamples",
       {.width = 2, .height = 1, .alphaKind = -1, .values = stored},
       stored},
      {"grey + unspecified",
       {.width = 2, .height = 1, .samples = 2, .alphaKind = 0, .values = {90, 10, 30, 0}},
       {90, 90, 90, 255, 30, 30, 30, 255}},
  };
  for (const auto& c : cases) {
    const Bytes tiff = test::WriteTiff(c.spec);
    ASSERT_FALSE(tiff.empty()) << c.name << ": the fixture was not written";
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the pixels differ";
  }
  // Through libtiff's RGBA reader (JPEG-compressed, its colours not compared): opaque.
  const Bytes jpeg =
      test::WriteTiff({.width = 16, .height = 16, .rowsPerStrip = 16, .compression = 7, .alphaKind = 0});
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), &image)) << "JPEG RGB + unspecified refused";
  for (size_t i = 3; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 255) << "JPEG, pixel " << i / 4;
}

// 16-bit samples of a 40 x 24 picture of `samples` samples: grey alone is a level A; with alpha (grey +
// alpha, RGBA), alpha A and each colour A x l / 255 (associated: never above the alpha), levels l varying.
std::vector<uint16_t> WideSamples(int samples) {
  std::vector<uint16_t> values;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t a = 1000 + uint32_t(x * 1621 + y * 2351) % 64000;
      for (int k = 0; k < samples; ++k)
        values.push_back(uint16_t(
            samples == 1 || k == samples - 1 ? a : a * uint32_t((x * 37 + y * 11 + k * 97) % 256) / 255));
    }
  return values;
}

// Those samples shown: each 16-bit colour divided by the alpha at 16 bits, (c x 65535 + a / 2) / a at most
// 65535, then every sample rounded once to 8 bits, (v + 128) / 257 (= v x 255 / 65535 rounded).
Bytes WideExpected(const std::vector<uint16_t>& values, int samples) {
  Bytes rgba;
  for (size_t at = 0; at < values.size(); at += size_t(samples)) {
    const uint32_t a = samples == 1 ? 65535 : values[at + size_t(samples) - 1];
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = values[at + size_t(samples >= 3 ? c : 0)];
      const uint32_t straight = samples == 1 ? v : std::min<uint32_t>(65535, (v * 65535u + a / 2) / a);
      rgba.push_back(uint8_t((straight + 128) / 257));
    }
    rgba.push_back(uint8_t((a + 128) / 257));
  }
  return rgba;
}

// One 16-bit picture stored as strips, as 16 x 16 tiles (the last column and row of tiles cropped), in
// separate planes of strips and of tiles: the same pixels every way. Pixel (0, 0) of the RGBA picture worked
// by hand: alpha 1000, colours 0, 1000 x 97 / 255 = 380 and 1000 x 194 / 255 = 760; divided, 0, 24903 and
// 49807; shown 0, 97 and 194, alpha 4.
TEST(ImageLayoutsTest, SixteenBitPicturesShowTheSamePixelsHoweverStored) {
  for (const int samples : {1, 2, 4}) {
    const std::vector<uint16_t> values = WideSamples(samples);
    const Bytes expected = WideExpected(values, samples);
    if (samples == 4) {
      ASSERT_EQ(Bytes(expected.begin(), expected.begin() + 4), (Bytes{0, 97, 194, 4}));
    }
    const test::TiffSpec base{.width = 40,
                              .height = 24,
                              .samples = samples,
                              .bitsPerSample = 16,
                              .rowsPerStrip = 5,
                              .alphaKind = 1,
                              .wideValues = values};
    const struct {
      const char* name;
      int tileSide;
      bool separate;
    } storages[] = {{"strips", 0, false},
                    {"tiles", 16, false},
                    {"planes of strips", 0, true},
                    {"planes of tiles", 16, true}};
    for (const auto& storage : storages) {
      test::TiffSpec spec = base;
      spec.tileSide = storage.tileSide, spec.separate = storage.separate;
      const Bytes tiff = test::WriteTiff(spec);
      ASSERT_FALSE(tiff.empty()) << samples << " samples, " << storage.name
                                 << ": the fixture was not written";
      DecodedImage image;
      ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << samples << " samples, " << storage.name;
      EXPECT_EQ(image.rgba, expected) << samples << " samples, " << storage.name << ": the pixels differ";
    }
  }
}

// A 2 x 1 BMP of `bits` a pixel whose raw pixel values are `pixels`: a header of `header` bytes (16: an OS/2
// one cut short, width, height, planes and depth only), with `masks` after a 40-byte header or inside a
// longer one, and a palette of (B, G, R, 0) entries when given.
Bytes Bmp(uint32_t header, uint32_t compression, uint16_t bits, std::vector<uint32_t> masks,
          std::vector<uint32_t> pixels, const Bytes& palette = {}) {
  const uint32_t after = header == 40 ? uint32_t(masks.size()) * 4 : 0;
  const uint32_t pixelsAt = 14 + header + after + uint32_t(palette.size()),
                 rowBytes = (2 * bits + 31) / 32 * 4;
  test::ByteWriter w;
  w.Bytes("BM").U32(pixelsAt + rowBytes).U32(0).U32(pixelsAt);
  w.U32(header).I32(2).I32(1).U16(1).U16(bits);
  if (header >= 40) w.U32(compression).U32(0).I32(2835).I32(2835).U32(0).U32(0);
  masks.resize(header > 40 ? 4 : masks.size(), 0);
  for (uint32_t mask : masks) w.U32(mask);
  for (uint32_t i = 40 + uint32_t(masks.size()) * 4; header > 40 && i < header; ++i) w.U8(0);
  w.Bytes(palette.data(), palette.size());
  for (uint32_t p : pixels)
    for (int b = 0; b < bits / 8; ++b) w.U8(uint8_t(p >> (8 * b)));
  for (uint32_t i = 2 * bits / 8; i < rowBytes; ++i) w.U8(0);
  return w.Take();
}

// 256 entries: 0 is (10, 20, 30), 1 is (200, 150, 100), the rest black.
Bytes Palette() {
  Bytes entries(256 * 4, 0);
  const uint8_t first[] = {30, 20, 10, 0, 100, 150, 200, 0};
  std::copy(first, first + 8, entries.begin());
  return entries;
}

// Every uncompressed 16- and 32-bit layout with masks, each channel's value v of a mask of m levels above 0
// shown as v x 255 / m rounded: 5 bits 3 -> 25, 16 -> 132; 6 bits 32 -> 130; 4 bits 8 -> 136, 10 -> 170,
// 1 -> 17, 7 -> 119; 2 bits 2 -> 170; 3 bits 2 -> 73; 11 bits 1024 -> 128, 1 -> 0; 10 bits 512 -> 128.
// No alpha mask, or an alpha 0 in every pixel: opaque.
TEST(ImageLayoutsTest, BmpBitFieldsAreReadWithTheirMasks) {
  constexpr uint32_t RGB = 0, FIELDS = 3, ALPHA_FIELDS = 6;
  const struct {
    const char* name;
    Bytes file;
    Bytes pixels;
  } cases[] = {
      {"16-bit without bit fields (5-5-5)",
       Bmp(40, RGB, 16, {}, {0x7FFF, 0x0C63}),
       {255, 255, 255, 255, 25, 25, 25, 255}},
      {"16-bit 5-6-5, 108-byte header",
       Bmp(108, FIELDS, 16, {0xF800, 0x07E0, 0x001F}, {0x8410, 0xFFFF}),
       {132, 130, 132, 255, 255, 255, 255, 255}},
      {"16-bit 4-4-4-4, 56-byte header with an alpha mask",
       Bmp(56, FIELDS, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0xF8A1, 0x7000}),
       {136, 170, 17, 255, 0, 0, 0, 119}},
      {"16-bit 2-3-1",
       Bmp(40, FIELDS, 16, {0x30, 0x0E, 0x01}, {0x25, 0x3F}),
       {170, 73, 255, 255, 255, 255, 255, 255}},
      {"16-bit 4-4-4-4 alpha bit fields",
       Bmp(40, ALPHA_FIELDS, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x7A81, 0}),
       {170, 136, 17, 119, 0, 0, 0, 0}},
      {"32-bit, masks high byte first",
       Bmp(40, FIELDS, 32, {0xFF000000, 0xFF0000, 0xFF00}, {0x11223344, 0xFFFFFFFF}),
       {0x11, 0x22, 0x33, 255, 255, 255, 255, 255}},
      {"32-bit 11-11-10",
       Bmp(40, FIELDS, 32, {0xFFE00000, 0x001FFC00, 0x3FF}, {0x80000600, 0xFFFFFFFF}),
       {128, 0, 128, 255, 255, 255, 255, 255}},
      {"32-bit alpha bit fields",
       Bmp(40, ALPHA_FIELDS, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x80102030, 0x00FFFFFF}),
       {0x10, 0x20, 0x30, 0x80, 255, 255, 255, 0}},
      {"32-bit, 124-byte header, RGBA in memory order",
       Bmp(124, FIELDS, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x04030201, 0xFF000000}),
       {1, 2, 3, 4, 0, 0, 0, 255}},
      {"32-bit, 56-byte header, every alpha 0",
       Bmp(56, FIELDS, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x00102030, 0x00405060}),
       {0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255}},
      {"OS/2 header of 16 bytes, 8-bit palette",
       Bmp(16, RGB, 8, {}, {1, 0}, Palette()),
       {200, 150, 100, 255, 10, 20, 30, 255}},
      {"OS/2 header of 16 bytes, 24-bit",
       Bmp(16, RGB, 24, {}, {0x0A141E, 0xC89664}),
       {10, 20, 30, 255, 200, 150, 100, 255}},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.width, 2) << c.name;
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the pixels differ";
  }
}

// A compression the format does not define for the depth is refused, never read as another layout: none at
// 1 to 32 bits, run-length at 8 (1) and 4 bits (2) and bit fields (3, with alpha 6) at 16 and 32 bits in a
// Windows header are the pairs defined.
TEST(ImageLayoutsTest, BmpCompressionsUndefinedForTheDepthAreRefused) {
  constexpr uint32_t RLE8 = 1, RLE4 = 2, FIELDS = 3, JPEG = 4, PNG = 5, ALPHA_FIELDS = 6;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"8-bit, compression 9", Bmp(40, 9, 8, {}, {1, 0}, Palette())},
      {"8-bit bit fields", Bmp(40, FIELDS, 8, {0xE0, 0x1C, 0x03}, {1, 0}, Palette())},
      {"8-bit alpha bit fields", Bmp(40, ALPHA_FIELDS, 8, {0xC0, 0x30, 0x0C, 0x03}, {1, 0}, Palette())},
      {"24-bit bit fields", Bmp(40, FIELDS, 24, {0xFF0000, 0xFF00, 0xFF}, {0x0A141E, 0xC89664})},
      {"16-bit bit fields in a 64-byte OS/2 header", Bmp(64, FIELDS, 16, {0x7C00, 0x03E0, 0x1F}, {1, 2})},
      {"4-bit, run-length of 8 bits", Bmp(40, RLE8, 4, {}, {0x10, 0}, Palette())},
      {"8-bit, run-length of 4 bits", Bmp(40, RLE4, 8, {}, {1, 0}, Palette())},
      {"24-bit, JPEG", Bmp(40, JPEG, 24, {}, {0x0A141E, 0xC89664})},
      {"32-bit, PNG", Bmp(40, PNG, 32, {}, {0x0A141E, 0xC89664})},
      {"32-bit, compression 11", Bmp(40, 11, 32, {}, {0x0A141E, 0xC89664})},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " was shown";
  }
}

}  // namespace
