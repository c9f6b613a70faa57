// Images damaged part-way: PNG and TIFF are shown as far as they decoded, the rest transparent, when at least
// half of their rows decoded, and refused otherwise; a damaged BMP is refused whole. PNG's row decoding gives
// the pixels of libpng's simplified reader, and a refusal costs about what was decoded.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/image_writers.h"
#include "image_test_files.h"
#include "platform/graphics/image_decode.h"
#include "support/allocation_limit.h"

namespace {

using platform::graphics::DecodedImage;
using platform::graphics::DecodeImage;

// Which rows a decode must show: those in `shown` hold the writers' samples, every other is transparent.
struct RowsShown {
  std::vector<int> shown;
};

RowsShown FirstRows(int n) {
  RowsShown rows;
  for (int y = 0; y < n; ++y) rows.shown.push_back(y);
  return rows;
}

RowsShown EvenRowsAnd(int height, std::vector<int> odd) {
  RowsShown rows{std::move(odd)};
  for (int y = 0; y < height; y += 2) rows.shown.push_back(y);
  return rows;
}

// The pixels expected of a `width` x `height` picture written with `channels` samples (3: opaque RGB).
std::vector<uint8_t> Expected(int width, int height, int channels, const RowsShown& rows) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
  for (int y : rows.shown)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c)
        rgba[(size_t(y) * width + x) * 4 + c] = c == 3 && channels == 3 ? 255 : test::SampleAt(x, y, c);
  return rgba;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

std::vector<uint8_t> WithJunk(std::vector<uint8_t> file) {
  file.insert(file.end(), 64, 0xAB);
  return file;
}

struct DamageCase {
  const char* name;
  std::vector<uint8_t> file;
  bool shown;
  std::vector<uint8_t> pixels;  // when shown
};

void ExpectDecodes(const std::vector<DamageCase>& cases, int width, int height) {
  for (const DamageCase& c : cases) {
    DecodedImage image;
    const bool decoded = DecodeImage(c.file.data(), c.file.size(), &image);
    EXPECT_EQ(decoded, c.shown) << c.name << (c.shown ? " was refused" : " was shown");
    if (!decoded || !c.shown) continue;
    EXPECT_EQ(image.width, width) << c.name;
    EXPECT_EQ(image.height, height) << c.name;
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the rows shown or the transparent rest differ";
  }
}

// 8 x 16 RGBA; each row written ends an IDAT chunk of its own, so that a cut after chunk k keeps rows 0..k.
TEST(ImageDamageTest, PngIsShownAsFarAsItDecodedWhenHalfItsRowsDid) {
  const std::vector<uint8_t> png = test::WriteRowChunkedPng(8, 16, false);
  const std::vector<size_t> idat = test::PngChunkEnds(png, "IDAT");
  ASSERT_EQ(idat.size(), 17u) << "the fixture should hold one IDAT per row and one ending the stream";
  ExpectDecodes({{"whole", png, true, Expected(8, 16, 4, FirstRows(16))},
                 {"junk after its end", WithJunk(png), true, Expected(8, 16, 4, FirstRows(16))},
                 {"IEND missing", Cut(png, idat[16]), true, Expected(8, 16, 4, FirstRows(16))},
                 {"the stream's end missing", Cut(png, idat[15]), true, Expected(8, 16, 4, FirstRows(16))},
                 {"cut after 8 of 16 rows", Cut(png, idat[7]), true, Expected(8, 16, 4, FirstRows(8))},
                 {"cut inside the 10th row", Cut(png, idat[8] + 10), true, Expected(8, 16, 4, FirstRows(9))},
                 {"cut after 7 of 16 rows", Cut(png, idat[6]), false, {}},
                 {"cut inside the first row", Cut(png, idat[0] - 3), false, {}}},
                8, 16);
}

// 8 x 16 interlaced: the passes write 2, 2, 2, 4, 4, 8 and 8 rows (rows 1, 3, 5 ... in the last), one IDAT
// each.
TEST(ImageDamageTest, InterlacedPngIsShownOnceItsFirstSixPassesAreComplete) {
  const std::vector<uint8_t> png = test::WriteRowChunkedPng(8, 16, true);
  const std::vector<size_t> idat = test::PngChunkEnds(png, "IDAT");
  ASSERT_EQ(idat.size(), 31u) << "the fixture should hold one IDAT per row of each pass and one ending it";
  ExpectDecodes({{"whole", png, true, Expected(8, 16, 4, FirstRows(16))},
                 {"cut after six passes", Cut(png, idat[21]), true, Expected(8, 16, 4, EvenRowsAnd(16, {}))},
                 {"cut after 4 rows of the last pass", Cut(png, idat[25]), true,
                  Expected(8, 16, 4, EvenRowsAnd(16, {1, 3, 5, 7}))},
                 {"cut one row before six passes", Cut(png, idat[20]), false, {}}},
                8, 16);
}

// The strip of row `row` (one row a strip) made undecodable: its deflate header is no deflate header.
std::vector<uint8_t> SpoilStrip(std::vector<uint8_t> tiff, int row) {
  const std::vector<uint64_t> offsets = test::TiffStripOffsets(tiff);
  tiff[size_t(offsets[size_t(row)])] = 0xFF;
  tiff[size_t(offsets[size_t(row)]) + 1] = 0xFF;
  return tiff;
}

// 8 x 16, one deflate strip a row: straight RGBA (read scanline by scanline) and 16-bit RGB (read by
// libtiff's RGBA reader); and uncompressed strips of a row cut short (the directory first, the strips last).
TEST(ImageDamageTest, TiffIsShownAsFarAsItsStripsDecodedWhenHalfItsRowsDid) {
  for (const test::TiffSpec& spec :
       {test::TiffSpec{.width = 8, .height = 16},
        test::TiffSpec{.width = 8, .height = 16, .samples = 3, .bitsPerSample = 16}}) {
    const std::vector<uint8_t> tiff = test::WriteTiff(spec);
    ASSERT_EQ(test::TiffStripOffsets(tiff).size(), 16u);
    SCOPED_TRACE(spec.samples == 4 ? "8-bit RGBA" : "16-bit RGB");
    const int ch = spec.samples;
    ExpectDecodes({{"whole", tiff, true, Expected(8, 16, ch, FirstRows(16))},
                   {"junk after its end", WithJunk(tiff), true, Expected(8, 16, ch, FirstRows(16))},
                   {"9th strip unreadable", SpoilStrip(tiff, 8), true, Expected(8, 16, ch, FirstRows(8))},
                   {"8th strip unreadable", SpoilStrip(tiff, 7), false, {}},
                   {"first strip unreadable", SpoilStrip(tiff, 0), false, {}}},
                  8, 16);
  }
  const std::vector<uint8_t> tiff =
      test::EncodeTiff(Expected(8, 16, 4, FirstRows(16)), 8, 16, {.rowsPerStrip = 1});
  const size_t strip = 8 * 4;  // bytes of a strip; strip k starts (16 - k) strips before the end
  ExpectDecodes(
      {{"uncompressed whole", tiff, true, Expected(8, 16, 4, FirstRows(16))},
       {"cut inside the 11th strip", Cut(tiff, tiff.size() - 6 * strip + 2), true,
        Expected(8, 16, 4, FirstRows(10))},
       {"cut after 8 strips", Cut(tiff, tiff.size() - 8 * strip), true, Expected(8, 16, 4, FirstRows(8))},
       {"cut after 7 strips", Cut(tiff, tiff.size() - 9 * strip), false, {}}},
      8, 16);
}

// Stripped 8-bit files read scanline by scanline keep libtiff's colours: grey, a grey inverted (white at 0),
// a palette of 16-bit entries (their high byte) or of 8-bit ones (all below 256: kept as they are). Straight
// alpha is kept as stored, by the scanlines and by libtiff's RGBA reader (16-bit samples v x 257 give v).
TEST(ImageDamageTest, TiffScanlinesKeepTheColoursOfEachLayout) {
  const auto grey = [](int x, int y, int) { return test::SampleAt(x, y, 0); };
  const auto inverted = [](int x, int y, int) { return uint8_t(255 - test::SampleAt(x, y, 0)); };
  const auto greyAlpha = [](int x, int y, int c) {
    return c == 3 ? test::SampleAt(x, y, 1) : test::SampleAt(x, y, 0);
  };
  const auto palette = [](int x, int y, int c) {
    const uint8_t i = test::SampleAt(x, y, 0);
    return c == 0 ? i : c == 1 ? uint8_t(255 - i) : uint8_t(128);
  };
  const auto rgba = [](int x, int y, int c) { return test::SampleAt(x, y, c); };
  const struct {
    const char* name;
    test::TiffSpec spec;
    uint8_t (*sample)(int, int, int);  // channels 0-2; alpha is 255 unless c == 3 says otherwise
    bool alpha;
  } cases[] = {
      {"grey", {.samples = 1}, +grey, false},
      {"grey, white at 0", {.samples = 1, .photometric = 0}, +inverted, false},
      {"grey + straight alpha", {.samples = 2}, +greyAlpha, true},
      {"palette of 16-bit entries", {.samples = 1, .photometric = 3}, +palette, false},
      {"palette of 8-bit entries", {.samples = 1, .photometric = 3, .paletteShift = 0}, +palette, false},
      {"RGBA, straight alpha", {}, +rgba, true},
      {"16-bit RGBA, straight alpha (libtiff's RGBA reader)", {.bitsPerSample = 16}, +rgba, true},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> tiff = test::WriteTiff(c.spec);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << c.name << " refused";
    std::vector<uint8_t> expected(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        for (int ch = 0; ch < 4; ++ch)
          expected[size_t(y * 8 + x) * 4 + ch] = ch < 3 || c.alpha ? c.sample(x, y, ch) : 255;
    EXPECT_EQ(image.rgba, expected) << c.name << ": the colours differ";
  }
}

// The file cut `tenths` tenths of the way into the data of its strips (the directory comes first).
std::vector<uint8_t> CutInStrips(const std::vector<uint8_t>& tiff, size_t tenths) {
  const size_t start = size_t(test::TiffStripOffsets(tiff)[0]);
  return Cut(tiff, start + (tiff.size() - start) * tenths / 10);
}

// A 256 x 1024 deflate TIFF of strips of `rows` rows.
std::vector<uint8_t> DeflateTiff(const std::vector<uint8_t>& pixels, int rows) {
  return test::EncodeTiff(pixels, 256, 1024, {.rowsPerStrip = rows, .deflate = true});
}

// A refusal costs about the rows decoded: a 256 x 1024 RGBA picture (1 MB) whose data ends a tenth of the way
// never asks for a quarter of it (allocations through operator new: the pixels, not the libraries' buffers).
TEST(ImageDamageTest, ARefusalCostsAboutWhatWasDecoded) {
  const std::vector<uint8_t> pixels = Expected(256, 1024, 4, FirstRows(1024));
  const std::vector<uint8_t> png = test::WriteRowChunkedPng(256, 1024, false);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {{"PNG", Cut(png, test::PngChunkEnds(png, "IDAT")[102])},
               {"TIFF of 8-row strips", CutInStrips(DeflateTiff(pixels, 8), 1)},
               {"TIFF of one strip", CutInStrips(DeflateTiff(pixels, 1024), 1)}};
  for (const auto& c : cases) {
    test::ResetAllocationTally();
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " cut at a tenth was shown";
    EXPECT_LE(test::LargestAllocation(), size_t(256) * 1024 * 4 / 4)
        << c.name << " allocated for rows never read";
  }
}

// libpng's simplified reader, which the row decoding must match byte for byte.
std::vector<uint8_t> SimplifiedRgba(const std::vector<uint8_t>& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgba;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
  }
  png_image_free(&image);
  return rgba;
}

// The simplified reader garbles 16-bit interlaced files (its pixels differ from those it gives for the same
// picture not interlaced): those are compared with its pixels of the picture not interlaced.
TEST(ImageDamageTest, PngRowsDecodeAsTheSimplifiedReader) {
  const struct {
    const char* name;
    test::PngSpec spec;
  } cases[] = {
      {"RGBA interlaced", {.width = 19, .height = 13, .interlaced = true}},
      {"16-bit RGBA interlaced", {.width = 19, .height = 13, .bitDepth = 16, .interlaced = true}},
      {"palette with tRNS", {.width = 19, .height = 13, .colourType = 3, .transparency = true}},
      {"4-bit palette", {.width = 19, .height = 13, .colourType = 3, .bitDepth = 4}},
      {"16-bit RGB without gAMA", {.width = 19, .height = 13, .colourType = 2, .bitDepth = 16}},
      {"16-bit RGBA with gAMA 1/2.2", {.width = 19, .height = 13, .bitDepth = 16, .gamma = 45455}},
      {"16-bit RGB with linear gAMA",
       {.width = 19, .height = 13, .colourType = 2, .bitDepth = 16, .gamma = 100000}},
      {"8-bit RGB with gAMA 1/1.5", {.width = 19, .height = 13, .colourType = 2, .gamma = 66667}},
      {"8-bit RGB with tRNS", {.width = 19, .height = 13, .colourType = 2, .transparency = true}},
      {"grey + alpha", {.width = 19, .height = 13, .colourType = 4}},
      {"16-bit grey + alpha interlaced with gAMA", {19, 13, 4, 16, true, 50000, false}},
      {"16-bit grey with tRNS",
       {.width = 19, .height = 13, .colourType = 0, .bitDepth = 16, .transparency = true}},
      {"1-bit grey", {.width = 19, .height = 13, .colourType = 0, .bitDepth = 1}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> png = test::WritePng(c.spec);
    test::PngSpec plain = c.spec;
    plain.interlaced = c.spec.bitDepth == 16 ? false : c.spec.interlaced;
    const std::vector<uint8_t> expected = SimplifiedRgba(test::WritePng(plain));
    ASSERT_EQ(expected.size(), size_t(19) * 13 * 4)
        << c.name << ": the simplified reader refused the fixture";
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.rgba, expected) << c.name << ": pixels differ from the simplified reader's";
  }
}

// A 4 x 2 run-length BMP, palette (R, G, B) 0 = (10, 20, 30), 1 = (200, 150, 100), 2 = (0, 0, 255): the
// bottom row four of index 1, the top row two of index 2 and two of index 0. `complete` false ends the data
// before the top row and the end-of-bitmap mark.
std::vector<uint8_t> RunLengthBmp(bool complete) {
  std::vector<uint8_t> runs = {4, 1, 0, 0};
  if (complete) runs.insert(runs.end(), {2, 2, 2, 0, 0, 1});
  test::ByteWriter w;
  w.Bytes("BM").U32(uint32_t(14 + 40 + 12 + runs.size())).U32(0).U32(14 + 40 + 12);
  w.U32(40).I32(4).I32(2).U16(1).U16(8).U32(1).U32(uint32_t(runs.size())).I32(2835).I32(2835).U32(3).U32(0);
  w.U32(0x000A141E).U32(0x00C89664).U32(0x000000FF);  // blue, green, red, 0 from the low byte
  w.Bytes(runs.data(), runs.size());
  return w.Take();
}

TEST(ImageDamageTest, BmpIsShownWholeOrRefusedWhole) {
  DecodedImage image;
  const std::vector<uint8_t> valid = RunLengthBmp(true);
  ASSERT_TRUE(DecodeImage(valid.data(), valid.size(), &image)) << "a valid run-length BMP was refused";
  EXPECT_EQ(image.rgba, (std::vector<uint8_t>{0,   0,   255, 255, 0,   0,   255, 255, 10,  20,  30,
                                              255, 10,  20,  30,  255, 200, 150, 100, 255, 200, 150,
                                              100, 255, 200, 150, 100, 255, 200, 150, 100, 255}))
      << "the run-length BMP's pixels differ";
  const std::vector<uint8_t> uncompressed = test::EncodeBmp(Expected(8, 16, 3, FirstRows(16)), 8, 16);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } damaged[] = {{"run-length data ending early", RunLengthBmp(false)},
                 {"uncompressed, cut after 12 of 16 rows", Cut(uncompressed, 54 + 24 * 12)}};
  for (const auto& c : damaged)
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " was shown";
}

}  // namespace
