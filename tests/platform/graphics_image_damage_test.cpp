// Images damaged part-way: PNG and TIFF are shown as far as they decoded, the rest transparent, when at least
// half of their rows decoded, and refused otherwise; a BMP cut short is refused whole (run-length data too,
// when it ends before half of the rows). PNG's row decoding gives
// the pixels of libpng's simplified reader, and a refusal costs about what was decoded.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/image_writers.h"
#include "image_test_files.h"
#include "platform/graphics/image_decode.h"
#include "support/allocation_limit.h"
#include "support/peak_memory.h"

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

// Files that end inside an IDAT chunk: every byte present reaches inflate, so each row whose data is in the
// file is shown (libpng asks for image data in pieces of up to 8 KiB: the piece the file ends in counts too).
// 8 x 16 RGBA: one IDAT for the whole stream; IDATs of 6 rows (rows 0-5, 6-11, 12-15, then the stream's
// end); interlaced in one IDAT (30 rows written: 22 in the first six passes, then the odd rows 1, 3 ... 15).
TEST(ImageDamageTest, PngCutInsideAnIdatShowsEveryRowItHolds) {
  std::vector<size_t> one, six, laced;
  const std::vector<uint8_t> single = test::WriteRowChunkedPng(8, 16, false, 0, &one);
  const std::vector<uint8_t> sixes = test::WriteRowChunkedPng(8, 16, false, 6, &six);
  const std::vector<uint8_t> interlaced = test::WriteRowChunkedPng(8, 16, true, 0, &laced);
  ASSERT_EQ(test::PngChunkEnds(single, "IDAT").size(), 1u) << "the fixture should hold one IDAT";
  ASSERT_EQ(test::PngChunkEnds(sixes, "IDAT").size(), 4u) << "the fixture should hold IDATs of 6 rows";
  ASSERT_EQ(test::PngChunkEnds(interlaced, "IDAT").size(), 1u) << "the fixture should hold one IDAT";
  ASSERT_EQ(laced.size(), 30u) << "the interlaced fixture should write 30 rows";
  ExpectDecodes(
      {{"one IDAT, whole", single, true, Expected(8, 16, 4, FirstRows(16))},
       {"one IDAT, cut after 10 rows", Cut(single, one[9]), true, Expected(8, 16, 4, FirstRows(10))},
       {"one IDAT, cut inside the 11th row", Cut(single, one[9] + 3), true,
        Expected(8, 16, 4, FirstRows(10))},
       {"one IDAT, cut after 8 rows", Cut(single, one[7]), true, Expected(8, 16, 4, FirstRows(8))},
       {"one IDAT, cut inside the stream's end", Cut(single, one[15] + 2), true,
        Expected(8, 16, 4, FirstRows(16))},
       {"one IDAT, cut after 7 rows", Cut(single, one[6]), false, {}},
       {"IDATs of 6 rows, whole", sixes, true, Expected(8, 16, 4, FirstRows(16))},
       {"IDATs of 6 rows, cut after 9 rows", Cut(sixes, six[8]), true, Expected(8, 16, 4, FirstRows(9))},
       {"IDATs of 6 rows, cut after 14 rows", Cut(sixes, six[13] + 2), true,
        Expected(8, 16, 4, FirstRows(14))},
       {"IDATs of 6 rows, cut after 7 rows", Cut(sixes, six[6]), false, {}}},
      8, 16);
  ExpectDecodes({{"interlaced, whole", interlaced, true, Expected(8, 16, 4, FirstRows(16))},
                 {"interlaced, cut after six passes and 2 bytes", Cut(interlaced, laced[21] + 2), true,
                  Expected(8, 16, 4, EvenRowsAnd(16, {}))},
                 {"interlaced, cut after 4 rows of the last pass", Cut(interlaced, laced[25]), true,
                  Expected(8, 16, 4, EvenRowsAnd(16, {1, 3, 5, 7}))},
                 {"interlaced, cut one row before six passes", Cut(interlaced, laced[20]), false, {}}},
                8, 16);
}

// The strips or tiles numbered `units` made undecodable: their deflate header is no deflate header.
std::vector<uint8_t> Spoil(std::vector<uint8_t> tiff, std::vector<int> units) {
  const std::vector<uint64_t> offsets = test::TiffStripOffsets(tiff);
  for (int unit : units) tiff[size_t(offsets[size_t(unit)])] = tiff[size_t(offsets[size_t(unit)]) + 1] = 0xFF;
  return tiff;
}

RowsShown AllRowsBut(int height, std::vector<int> missing) {
  RowsShown rows;
  for (int y = 0; y < height; ++y)
    if (std::find(missing.begin(), missing.end(), y) == missing.end()) rows.shown.push_back(y);
  return rows;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int i = first; i <= last; ++i) numbers.push_back(i);
  return numbers;
}

// The rows of `width` RGBA pixels in the other order.
std::vector<uint8_t> TurnedOver(const std::vector<uint8_t>& rgba, int width) {
  std::vector<uint8_t> turned;
  const long rowBytes = long(width) * 4;
  for (long y = long(rgba.size()) / rowBytes - 1; y >= 0; --y)
    turned.insert(turned.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
  return turned;
}

// A strip or tile that cannot be read is damage inside the picture: the others are shown, its pixels are
// transparent, and the picture is shown while at least half of its rows decoded (counted in pixels for
// tiles). 8 x 16, deflate: strips of one row (RGBA; 16-bit RGB), of 4 rows (16-bit RGBA), one row stored
// bottom row first (strip k holds picture row 15 - k).
TEST(ImageDamageTest, TiffStripsDecodeOnTheirOwn) {
  const struct {
    const char* name;
    test::TiffSpec spec;
    int stripRows;
    int channels;
  } files[] = {{"8-bit RGBA", {.width = 8, .height = 16}, 1, 4},
               {"16-bit RGB", {.width = 8, .height = 16, .samples = 3, .bitsPerSample = 16}, 1, 3},
               {"16-bit RGBA, strips of 4 rows",
                {.width = 8, .height = 16, .bitsPerSample = 16, .rowsPerStrip = 4},
                4,
                4}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::vector<uint8_t> tiff = test::WriteTiff(f.spec);
    ASSERT_EQ(test::TiffStripOffsets(tiff).size(), size_t(16 / f.stripRows));
    // Strips by the rows they hold.
    const auto strips = [&f](std::vector<int> rows) {
      std::vector<int> units;
      for (int row : rows)
        if (row % f.stripRows == 0) units.push_back(row / f.stripRows);
      return units;
    };
    const int ch = f.channels;
    ExpectDecodes({{"whole", tiff, true, Expected(8, 16, ch, FirstRows(16))},
                   {"junk after its end", WithJunk(tiff), true, Expected(8, 16, ch, FirstRows(16))},
                   {"rows 4-7 unreadable", Spoil(tiff, strips(Range(4, 7))), true,
                    Expected(8, 16, ch, AllRowsBut(16, Range(4, 7)))},
                   {"rows 0-3 unreadable", Spoil(tiff, strips(Range(0, 3))), true,
                    Expected(8, 16, ch, AllRowsBut(16, Range(0, 3)))},
                   {"rows 4-11 unreadable", Spoil(tiff, strips(Range(4, 11))), true,
                    Expected(8, 16, ch, AllRowsBut(16, Range(4, 11)))},
                   {"rows 0-11 unreadable", Spoil(tiff, strips(Range(0, 11))), false, {}}},
                  8, 16);
  }
  test::TiffSpec bottomUp{.width = 8, .height = 16, .orientation = 4};
  const std::vector<uint8_t> tiff = test::WriteTiff(bottomUp);
  // Stored row k is picture row 15 - k: the pixels of the picture are the writer's rows turned over.
  const auto turned = [](const std::vector<int>& storedRows) {
    return TurnedOver(Expected(8, 16, 4, RowsShown{storedRows}), 8);
  };
  ExpectDecodes({{"bottom-up, whole", tiff, true, turned(Range(0, 15))},
                 {"bottom-up, stored rows 2 and 9 unreadable", Spoil(tiff, {2, 9}), true,
                  turned(AllRowsBut(16, {2, 9}).shown)}},
                8, 16);
}

// 32 x 64 RGBA in deflate tiles of 16 x 16 (tile k is column k % 2, row k / 2 of tiles), read through
// libtiff's RGBA reader: a tile that cannot be read leaves its square transparent.
TEST(ImageDamageTest, TiffTilesDecodeOnTheirOwn) {
  const std::vector<uint8_t> pixels = Expected(32, 64, 4, FirstRows(64));
  const std::vector<uint8_t> tiff = test::EncodeTiff(pixels, 32, 64, {.tileSide = 16, .deflate = true});
  ASSERT_EQ(test::TiffStripOffsets(tiff).size(), 8u);
  // The pixels with the tiles numbered `tiles` transparent.
  const auto without = [&pixels](std::vector<int> tiles) {
    std::vector<uint8_t> rgba = pixels;
    for (int k : tiles)
      for (int y = k / 2 * 16; y < k / 2 * 16 + 16; ++y)
        std::fill_n(rgba.begin() + (y * 32 + k % 2 * 16) * 4, 16 * 4, 0);
    return rgba;
  };
  ExpectDecodes(
      {{"whole", tiff, true, pixels},
       {"tile 3 unreadable", Spoil(tiff, {3}), true, without({3})},
       {"tiles 0, 3, 4 and 7 unreadable (half)", Spoil(tiff, {0, 3, 4, 7}), true, without({0, 3, 4, 7})},
       {"tiles 0, 2, 3, 4 and 7 unreadable", Spoil(tiff, {0, 2, 3, 4, 7}), false, {}}},
      32, 64);
}

// A file cut short ends where its data ends, in the order the file stores its rows: uncompressed strips of a
// row (the directory first, the strips last), stored top row first or bottom row first.
TEST(ImageDamageTest, TiffCutShortShowsTheRowsItHolds) {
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
  // Bottom row first: stored row k (picture row 15 - k) holds the writer's row 15 - k.
  const std::vector<uint8_t> bottomUp = test::EncodeTiff(TurnedOver(Expected(8, 16, 4, FirstRows(16)), 8), 8,
                                                         16, {.rowsPerStrip = 1, .orientation = 4});
  const std::vector<uint64_t> offsets = test::TiffStripOffsets(bottomUp);
  ASSERT_EQ(offsets.size(), 16u);
  ExpectDecodes({{"bottom-up whole", bottomUp, true, Expected(8, 16, 4, FirstRows(16))},
                 {"bottom-up cut after 12 strips", Cut(bottomUp, offsets[12]), true,
                  Expected(8, 16, 4, RowsShown{Range(4, 15)})},
                 {"bottom-up cut after 8 strips", Cut(bottomUp, offsets[8]), true,
                  Expected(8, 16, 4, RowsShown{Range(8, 15)})},
                 {"bottom-up cut after 7 strips", Cut(bottomUp, offsets[7]), false, {}}},
                8, 16);
}

// How many rows of `image` from its top (or its bottom) hold the intact picture's rows, the rest being
// transparent; -1 when the rest is not.
int RowsKept(const DecodedImage& image, const DecodedImage& intact, bool fromBottom) {
  const size_t rowBytes = size_t(intact.width) * 4;
  const auto row = [&](const DecodedImage& i, int k) {
    const int y = fromBottom ? intact.height - 1 - k : k;
    return std::vector<uint8_t>(i.rgba.begin() + long(y * rowBytes),
                                i.rgba.begin() + long((y + 1) * rowBytes));
  };
  if (image.rgba.size() != intact.rgba.size()) return -1;
  int kept = 0;
  while (kept < intact.height && row(image, kept) == row(intact, kept)) ++kept;
  for (int k = kept; k < intact.height; ++k)
    if (row(image, k) != std::vector<uint8_t>(rowBytes, 0)) return -1;
  return kept;
}

// One deflate strip of a 64 x 256 RGBA picture (8-bit and 16-bit, top row or bottom row first) cut at 90%:
// libtiff decodes the strip progressively, so most of its rows are shown, as the intact file shows them, the
// rest transparent; cut at 30% it is refused.
TEST(ImageDamageTest, TiffOfOneStripCutShowsTheRowsItDecoded) {
  const std::vector<uint8_t> pixels = Expected(64, 256, 4, FirstRows(256));
  for (const test::TiffLayout& layout :
       {test::TiffLayout{.deflate = true}, test::TiffLayout{.deflate = true, .bits = 16},
        test::TiffLayout{.deflate = true, .orientation = 4}}) {
    SCOPED_TRACE(testing::Message() << layout.bits << "-bit, orientation " << layout.orientation);
    const std::vector<uint8_t> tiff = test::EncodeTiff(pixels, 64, 256, layout);
    const size_t start = size_t(test::TiffStripOffsets(tiff).at(0));
    DecodedImage intact, cut;
    ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &intact)) << "the intact file was refused";
    const std::vector<uint8_t> ninety = Cut(tiff, start + (tiff.size() - start) * 9 / 10);
    ASSERT_TRUE(DecodeImage(ninety.data(), ninety.size(), &cut)) << "the file cut at 90% was refused";
    const int kept = RowsKept(cut, intact, layout.orientation == 4);
    EXPECT_GE(kept, 128) << "the rows decoded differ from the intact file's, or too few are shown";
    EXPECT_LT(kept, 256) << "a cut file showed every row";
    const std::vector<uint8_t> thirty = Cut(tiff, start + (tiff.size() - start) * 3 / 10);
    EXPECT_FALSE(DecodeImage(thirty.data(), thirty.size(), &cut)) << "the file cut at 30% was shown";
  }
}

// A 128 x 128 Group 4 fax TIFF of one strip, squares of 4 x 4 pixels black and white by turns: 24 bytes
// zeroed inside the strip are a bad code word, after which libtiff's fax decoder would fill the strip with
// white and report success. The rows before the damage are shown as drawn and every later row transparent
// (no white made up where the picture is black); zeroed at three quarters of the strip, at least half of the
// rows come before the damage; zeroed at a tenth, fewer, and the file is refused.
TEST(ImageDamageTest, FaxTiffShowsOnlyTheRowsBeforeADamagedCode) {
  constexpr int kSide = 128;
  std::vector<uint8_t> black;
  DecodedImage drawn;
  drawn.width = drawn.height = kSide;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      black.push_back((x / 4 + y / 4) % 2 == 0);
      const uint8_t level = black.back() ? 0 : 255;
      drawn.rgba.insert(drawn.rgba.end(), {level, level, level, 255});
    }
  const std::vector<uint8_t> tiff = test::WriteGroup4Tiff(kSide, kSide, black);
  // libtiff writes the strip, then the directory, whose offset is at byte 4.
  const size_t start = size_t(test::TiffStripOffsets(tiff).at(0)),
               end = size_t(tiff[4] | tiff[5] << 8 | tiff[6] << 16 | tiff[7] << 24);
  ASSERT_GT(end, start + 240) << "the strip is too short to damage";
  const auto zeroedAt = [&](size_t at) {
    std::vector<uint8_t> damaged = tiff;
    std::fill_n(damaged.begin() + long(at), 24, 0);
    return damaged;
  };
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << "the intact file was refused";
  EXPECT_EQ(image.rgba, drawn.rgba) << "the intact file's pixels differ";
  const std::vector<uint8_t> late = zeroedAt(start + (end - start) * 3 / 4);
  ASSERT_TRUE(DecodeImage(late.data(), late.size(), &image)) << "the file damaged at 3/4 was refused";
  const int kept = RowsKept(image, drawn, false);
  EXPECT_GE(kept, kSide / 2) << "rows after the damage were not transparent, or too few rows were shown";
  EXPECT_LT(kept, kSide) << "every row was shown";
  const std::vector<uint8_t> early = zeroedAt(start + (end - start) / 10);
  EXPECT_FALSE(DecodeImage(early.data(), early.size(), &image)) << "the file damaged at 1/10 was shown";
}

// Colour c stored multiplied by alpha a (associated alpha), made straight: divided by the alpha, rounded;
// alpha 0 gives 0.
uint8_t Straight(uint8_t c, uint8_t a) { return a == 0 ? 0 : uint8_t(std::min(255, (c * 255 + a / 2) / a)); }

// TIFFs keep libtiff's colours: grey, a grey inverted (white at 0), a palette of 16-bit entries (their high
// byte) or of 8-bit ones (all below 256: kept as they are); 16-bit samples v x 257 give v. The alpha is the
// file's: straight alpha as stored, associated alpha's colours divided by it, in 8 and 16 bits, RGBA, grey
// and a palette with an alpha sample.
TEST(ImageDamageTest, TiffKeepsTheColoursAndAlphaOfEachLayout) {
  const auto grey = [](int x, int y, int) { return test::SampleAt(x, y, 0); };
  const auto inverted = [](int x, int y, int) { return uint8_t(255 - test::SampleAt(x, y, 0)); };
  const auto greyAlpha = [](int x, int y, int c) {
    return c == 3 ? test::SampleAt(x, y, 1) : test::SampleAt(x, y, 0);
  };
  const auto greyAssociated = [](int x, int y, int c) {
    return c == 3 ? test::SampleAt(x, y, 1) : Straight(test::SampleAt(x, y, 0), test::SampleAt(x, y, 1));
  };
  const auto palette = [](int x, int y, int c) {
    const uint8_t i = test::SampleAt(x, y, 0);
    return c == 0 ? i : c == 1 ? uint8_t(255 - i) : c == 2 ? uint8_t(128) : test::SampleAt(x, y, 1);
  };
  const auto rgba = [](int x, int y, int c) { return test::SampleAt(x, y, c); };
  const auto associated = [](int x, int y, int c) {
    return c == 3 ? test::SampleAt(x, y, 3) : Straight(test::SampleAt(x, y, c), test::SampleAt(x, y, 3));
  };
  const struct {
    const char* name;
    test::TiffSpec spec;
    uint8_t (*sample)(int, int, int);  // channels 0-2; alpha is 255 unless c == 3 says otherwise
    bool alpha;
  } cases[] = {
      {"grey", {.samples = 1}, +grey, false},
      {"16-bit grey", {.samples = 1, .bitsPerSample = 16}, +grey, false},
      {"grey, white at 0", {.samples = 1, .photometric = 0}, +inverted, false},
      {"grey + straight alpha", {.samples = 2}, +greyAlpha, true},
      {"16-bit grey + straight alpha", {.samples = 2, .bitsPerSample = 16}, +greyAlpha, true},
      {"grey + associated alpha", {.samples = 2, .alphaKind = 1}, +greyAssociated, true},
      {"16-bit grey + associated alpha",
       {.samples = 2, .bitsPerSample = 16, .alphaKind = 1},
       +greyAssociated,
       true},
      {"palette of 16-bit entries", {.samples = 1, .photometric = 3}, +palette, false},
      {"palette of 8-bit entries", {.samples = 1, .photometric = 3, .paletteShift = 0}, +palette, false},
      {"palette + alpha", {.samples = 2, .photometric = 3}, +palette, true},
      {"RGBA, straight alpha", {}, +rgba, true},
      {"16-bit RGBA, straight alpha", {.bitsPerSample = 16}, +rgba, true},
      {"RGBA, associated alpha", {.alphaKind = 1}, +associated, true},
      {"16-bit RGBA, associated alpha", {.bitsPerSample = 16, .alphaKind = 1}, +associated, true},
      {"16-bit RGBA, associated alpha, strips of 8 rows",
       {.bitsPerSample = 16, .rowsPerStrip = 8, .compression = 1, .alphaKind = 1},
       +associated,
       true},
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
  // Tiles, read by libtiff's RGBA reader.
  const std::vector<uint8_t> stored = Expected(8, 8, 4, FirstRows(8));
  const std::vector<uint8_t> tiled = test::EncodeTiff(stored, 8, 8, {.tileSide = 16, .associated = true});
  DecodedImage tiles;
  ASSERT_TRUE(DecodeImage(tiled.data(), tiled.size(), &tiles)) << "tiles with associated alpha refused";
  std::vector<uint8_t> straight = stored;
  for (size_t i = 0; i < straight.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) straight[i + c] = Straight(stored[i + c], stored[i + 3]);
  EXPECT_EQ(tiles.rgba, straight) << "tiles with associated alpha: the colours differ";
  // By hand: pixel (0, 0) stores (0, 71, 142) with alpha 213; associated, its colours are 71 x 255 / 213 = 85
  // and 142 x 255 / 213 = 170.
  const std::vector<uint8_t> tiff = test::WriteTiff({.alphaKind = 1});
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image));
  EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 4),
            (std::vector<uint8_t>{0, 85, 170, 213}))
      << "an associated-alpha pixel was not made straight";
}

// The Orientation tag says where the stored row 0 and column 0 are shown. A 3 x 2 grey picture stored as
// rows (1 2 3) and (4 5 6), shown in each orientation (5-8 turn it: 2 wide, 3 high).
TEST(ImageDamageTest, TiffIsShownAsItsOrientationSays) {
  const struct {
    int orientation;
    int width;
    std::vector<uint8_t> shown;  // grey levels, row after row
  } cases[] = {
      {1, 3, {1, 2, 3, 4, 5, 6}},  // row 0 top, column 0 left
      {2, 3, {3, 2, 1, 6, 5, 4}},  // row 0 top, column 0 right
      {3, 3, {6, 5, 4, 3, 2, 1}},  // row 0 bottom, column 0 right
      {4, 3, {4, 5, 6, 1, 2, 3}},  // row 0 bottom, column 0 left
      {5, 2, {1, 4, 2, 5, 3, 6}},  // row 0 left, column 0 top
      {6, 2, {4, 1, 5, 2, 6, 3}},  // row 0 right, column 0 top
      {7, 2, {6, 3, 5, 2, 4, 1}},  // row 0 right, column 0 bottom
      {8, 2, {3, 6, 2, 5, 1, 4}},  // row 0 left, column 0 bottom
  };
  for (const auto& c : cases) {
    // Grey read scanline by scanline; CMYK (no ink but black, 255 - v) read by libtiff's RGBA reader.
    std::vector<uint8_t> cmyk;
    for (uint8_t v = 1; v <= 6; ++v) cmyk.insert(cmyk.end(), {0, 0, 0, uint8_t(255 - v)});
    for (const test::TiffSpec& spec :
         {test::TiffSpec{.samples = 1, .values = {1, 2, 3, 4, 5, 6}},
          test::TiffSpec{.samples = 4, .photometric = 5, .alphaKind = -1, .values = cmyk}}) {
      test::TiffSpec oriented = spec;
      oriented.width = 3, oriented.height = 2, oriented.orientation = c.orientation;
      const std::vector<uint8_t> tiff = test::WriteTiff(oriented);
      const std::string name =
          std::string(spec.samples == 1 ? "grey" : "CMYK") + ", orientation " + std::to_string(c.orientation);
      DecodedImage image;
      ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << name << " refused";
      std::vector<uint8_t> expected;
      for (uint8_t v : c.shown) expected.insert(expected.end(), {v, v, v, 255});
      EXPECT_EQ(image.width, c.width) << name << ": not turned";
      EXPECT_EQ(image.rgba, expected) << name << ": not shown as tagged";
    }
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

// libpng's simplified reader, which the row decoding must match byte for byte, told that 16-bit data without
// a gamma of its own is sRGB (as every other file without one), not linear light.
std::vector<uint8_t> SimplifiedRgba(const std::vector<uint8_t>& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgba;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    image.format = PNG_FORMAT_RGBA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;  // 16-bit data without a gamma of its own is sRGB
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

// A 16-bit file without a gamma of its own is sRGB, as viewers show it: it decodes as its 8-bit twin (the
// writer stores each 16-bit sample as its 8-bit sample v times 257), to the samples as written; a file with
// its own gAMA of 1/2.2 too. Grey comes out as R = G = B, opaque.
TEST(ImageDamageTest, SixteenBitPngShowsAsItsEightBitTwin) {
  const struct {
    const char* name;
    test::PngSpec spec;
  } cases[] = {
      {"grey without gAMA", {.colourType = 0, .bitDepth = 16}},
      {"RGBA without gAMA", {.colourType = 6, .bitDepth = 16}},
      {"RGBA without gAMA, interlaced", {.colourType = 6, .bitDepth = 16, .interlaced = true}},
      {"grey with gAMA 1/2.2", {.colourType = 0, .bitDepth = 16, .gamma = 45455}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> expected;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        for (int ch = 0; ch < 4; ++ch)
          expected.push_back(c.spec.colourType == 0 ? (ch == 3 ? 255 : test::SampleAt(x, y, 0))
                                                    : test::SampleAt(x, y, ch));
    test::PngSpec twinSpec = c.spec;
    twinSpec.bitDepth = 8;
    const std::vector<uint8_t> sixteen = test::WritePng(c.spec), twin = test::WritePng(twinSpec);
    DecodedImage image, twinImage;
    ASSERT_TRUE(DecodeImage(sixteen.data(), sixteen.size(), &image)) << c.name << " refused";
    ASSERT_TRUE(DecodeImage(twin.data(), twin.size(), &twinImage)) << c.name << ", 8 bits, refused";
    EXPECT_EQ(image.rgba, expected) << c.name << ": the 16-bit colours differ from the samples written";
    EXPECT_EQ(twinImage.rgba, expected) << c.name << ": the 8-bit colours differ from the samples written";
  }
}

// A 4 x 2 run-length BMP, palette (R, G, B) 0 = (10, 20, 30), 1 = (200, 150, 100), 2 = (0, 0, 255): the
// bottom row four of index 1, the top row two of index 2 and two of index 0. `complete` false ends the data
// after two pixels of the bottom row (no row whole), without the end-of-bitmap mark.
std::vector<uint8_t> RunLengthBmp(bool complete) {
  std::vector<uint8_t> runs = {2, 1};
  if (complete) runs = {4, 1, 0, 0, 2, 2, 2, 0, 0, 1};
  test::ByteWriter w;
  w.Bytes("BM").U32(uint32_t(14 + 40 + 12 + runs.size())).U32(0).U32(14 + 40 + 12);
  w.U32(40).I32(4).I32(2).U16(1).U16(8).U32(1).U32(uint32_t(runs.size())).I32(2835).I32(2835).U32(3).U32(0);
  w.U32(0x000A141E).U32(0x00C89664).U32(0x000000FF);  // blue, green, red, 0 from the low byte
  w.Bytes(runs.data(), runs.size());
  return w.Take();
}

// Uncompressed 24- and 32-bit BMPs (read where their rows lie in the file) keep SDL's reading of them: rows
// stored bottom first or, with a negative height, top first; 32-bit alpha as stored, unless every alpha byte
// is 0 (then opaque); 32-bit bit fields with the header's masks (no alpha mask in a 40-byte header: opaque).
TEST(ImageDamageTest, BmpOfEachUncompressedLayoutKeepsItsPixels) {
  const std::vector<uint8_t> picture = {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120,
                                        130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 0};
  std::vector<uint8_t> opaque = picture, noAlpha = picture;
  for (size_t i = 3; i < picture.size(); i += 4) opaque[i] = 255, noAlpha[i] = 0;
  // Height -2 where the writer put 2: the rows as written are read top first.
  const auto topFirst = [](std::vector<uint8_t> bmp) {
    bmp[22] = 0xFE, bmp[23] = bmp[24] = bmp[25] = 0xFF;
    return bmp;
  };
  // 32-bit bit fields after a 40-byte header: R, G, B, X bytes in memory order.
  test::ByteWriter fields;
  fields.Bytes("BM").U32(14 + 40 + 12 + 24).U32(0).U32(14 + 40 + 12);
  fields.U32(40).I32(3).I32(-2).U16(1).U16(32).U32(3).U32(24).I32(2835).I32(2835).U32(0).U32(0);
  fields.U32(0x000000FF).U32(0x0000FF00).U32(0x00FF0000);
  fields.Bytes(picture.data(), picture.size());
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint8_t> pixels;
  } cases[] = {
      {"24-bit", test::EncodeBmp(picture, 3, 2), opaque},
      {"24-bit, top row first", topFirst(test::EncodeBmp(TurnedOver(picture, 3), 3, 2)), opaque},
      {"32-bit with alpha", test::EncodeBmp(picture, 3, 2, 32), picture},
      {"32-bit with alpha, top row first", topFirst(test::EncodeBmp(TurnedOver(picture, 3), 3, 2, 32)),
       picture},
      {"32-bit, every alpha 0", test::EncodeBmp(noAlpha, 3, 2, 32), opaque},
      {"32-bit bit fields", fields.Take(), opaque},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " refused";
    EXPECT_EQ(image.width, 3) << c.name;
    EXPECT_EQ(image.rgba, c.pixels) << c.name << ": the pixels differ";
  }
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
                 {"uncompressed, cut after 12 of 16 rows", Cut(uncompressed, 54 + 24 * 12)},
                 {"32-bit, cut after 12 of 16 rows",
                  Cut(test::EncodeBmp(Expected(8, 16, 4, FirstRows(16)), 8, 16, 32), 54 + 32 * 12)}};
  for (const auto& c : damaged)
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " was shown";
}

// A 1 x 1 PNG whose header is followed by a chunk of `type` that claims 2^30 - 16 bytes and holds 16 (57
// bytes in all): no chunk can be longer than the bytes left, so the file is refused at once, the claimed
// length never allocated (a peak of resident memory well under it).
TEST(ImageDamageTest, PngChunkLongerThanTheFileIsRefusedWithoutItsLength) {
  const std::vector<uint8_t> header = test::WritePng({.width = 1, .height = 1});
  ASSERT_GE(header.size(), 33u);
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP"}) {
    std::vector<uint8_t> png(header.begin(), header.begin() + 33);  // signature and IHDR
    png.insert(png.end(), {0x3F, 0xFF, 0xFF, 0xF0});
    png.insert(png.end(), type, type + 4);
    const char data[] = "keyword\0value..";
    png.insert(png.end(), data, data + 16);
    ASSERT_EQ(png.size(), 57u);
    test::PeakMemory memory;
    memory.Begin();
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(png.data(), png.size(), &image)) << type << ": the file was shown";
    EXPECT_LT(memory.PeakBytes(), int64_t(64) << 20) << type << ": the claimed length was allocated";
  }
}

// A palette TIFF cut inside its colour map (libtiff writes the map last): the indices cannot be shown as
// colours, so the picture is refused rather than shown as grey levels. 8 x 8, 8-bit palette, with and
// without an alpha sample.
TEST(ImageDamageTest, PaletteTiffWithoutItsColourMapIsRefused) {
  for (const test::TiffSpec& spec :
       {test::TiffSpec{.samples = 1, .photometric = 3}, test::TiffSpec{.samples = 2, .photometric = 3}}) {
    const std::vector<uint8_t> tiff = test::WriteTiff(spec);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &image)) << spec.samples << " samples: whole refused";
    // The ColorMap entry (tag 320) of the directory: its 768 SHORT values stand at the entry's offset.
    const size_t directory = size_t(tiff[4] | tiff[5] << 8 | tiff[6] << 16 | tiff[7] << 24);
    size_t map = 0;
    for (size_t e = directory + 2; e + 12 <= tiff.size() && map == 0; e += 12)
      if ((tiff[e] | tiff[e + 1] << 8) == 320) map = size_t(tiff[e + 8] | tiff[e + 9] << 8);
    ASSERT_GT(map, directory) << "the fixture's colour map should follow its directory";
    ASSERT_EQ(map + 768 * 2, tiff.size()) << "the fixture's colour map should end the file";
    for (size_t cut : {map, map + 768}) {
      const std::vector<uint8_t> file = Cut(tiff, cut);
      EXPECT_FALSE(DecodeImage(file.data(), file.size(), &image))
          << spec.samples << " samples, cut " << cut - map << " bytes into the map: shown";
    }
  }
}

// The pixels of `image` in the `side` x `side` squares numbered `squares` (row by row of `across`) made
// transparent.
std::vector<uint8_t> Without(const DecodedImage& image, int side, std::vector<int> squares) {
  std::vector<uint8_t> rgba = image.rgba;
  const int across = image.width / side;
  for (int k : squares)
    for (int y = k / across * side; y < (k / across + 1) * side; ++y)
      std::fill_n(rgba.begin() + (long(y) * image.width + k % across * side) * 4, side * 4, 0);
  return rgba;
}

// JPEG-compressed TIFFs of 32 x 64 RGB cut inside the data of a tile or strip: libtiff's JPEG codec would
// fill the rest of it and report success; it is damage, transparent like the tiles and strips past the
// end, the others as the intact file shows them. Tiles of 16 x 16 (tile k is column k % 2, row k / 2): cut
// inside tile 5 (tiles 5, 6 and 7 lost). Strips of 16 rows (strip k covers squares 2k and 2k + 1 of 16 x 16):
// cut inside strip 2 (half the rows kept).
TEST(ImageDamageTest, JpegTiffCutInsideATileOrStripLosesIt) {
  const struct {
    const char* name;
    test::TiffSpec spec;
    int side;  // of the squares the units cover
    int cutUnit;
    std::vector<int> lost;  // squares
  } cases[] = {
      {"tiles",
       {.width = 32, .height = 64, .samples = 3, .compression = 7, .tileSide = 16},
       16,
       5,
       {5, 6, 7}},
      {"strips",
       {.width = 32, .height = 64, .samples = 3, .rowsPerStrip = 16, .compression = 7},
       16,
       2,
       {4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> tiff = test::DirectoryFirst(test::WriteTiff(c.spec));
    const std::vector<uint64_t> offsets = test::TiffStripOffsets(tiff);
    ASSERT_EQ(offsets.size(), c.spec.tileSide ? 8u : 4u) << c.name;
    DecodedImage intact, image;
    ASSERT_TRUE(DecodeImage(tiff.data(), tiff.size(), &intact)) << c.name << ": the intact file was refused";
    // Units are stored in order: the file cut in the middle of the cut unit's data.
    const size_t unit = size_t(c.cutUnit);
    const std::vector<uint8_t> file =
        Cut(tiff, size_t(offsets[unit] + (offsets[unit + 1] - offsets[unit]) / 2));
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), &image)) << c.name << ": the cut file was refused";
    EXPECT_EQ(image.rgba, Without(intact, c.side, c.lost)) << c.name << ": the cut unit was not left out";
  }
}

}  // namespace
