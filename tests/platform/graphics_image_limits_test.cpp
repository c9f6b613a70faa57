// Images at the edges of what the decoders accept: tiny valid files of large pictures decode whole, and an
// image whose memory is refused fails its load instead of ending the program.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/png_writer.h"
#include "graphics_fixtures.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "platform/graphics/recording.h"
#include "support/allocation_limit.h"

namespace {

class GraphicsImageLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseRecordingGraphics(64, 48); }
  void TearDown() override { platform::UseGlGraphics(); }
};

// An 8-bit run-length BMP of 8192 x 8192 with a two-colour palette (black, white): four white pixels at the
// start of the bottom row, then the end-of-bitmap mark, which leaves every other pixel unwritten
// (transparent: 0 in every channel).
std::vector<uint8_t> RunLengthBmpEndingEarly() {
  const uint8_t data[] = {4, 1, 0, 1};
  test::ByteWriter w;
  w.Bytes("BM").U32(14 + 40 + 8 + sizeof data).U32(0).U32(14 + 40 + 8);
  w.U32(40).I32(8192).I32(8192).U16(1).U16(8).U32(1).U32(sizeof data).I32(2835).I32(2835).U32(2).U32(0);
  w.U32(0x00000000).U32(0x00FFFFFF);  // palette, blue green red reserved
  w.Bytes(data, sizeof data);
  return w.Take();
}

TEST_F(GraphicsImageLimitsTest, TinyValidFilesOfLargePicturesDecodeWhole) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    uint8_t bottomLeft;  // the grey level of the bottom row's first pixel; every other pixel checked is 0
  } cases[] = {{"1-bit PNG", test::EncodeBlackBitPng(8192, 8192), 0},
               {"run-length BMP ended early", RunLengthBmpEndingEarly(), 255}};
  for (const auto& c : cases) {
    ASSERT_LT(c.file.size(), 16u * 1024) << c.name << " is no tiny file";
    platform::graphics::DecodedImage image;
    ASSERT_TRUE(platform::graphics::DecodeImage(c.file.data(), c.file.size(), &image)) << c.name << " refused";
    ASSERT_EQ(image.width, 8192) << c.name;
    ASSERT_EQ(image.height, 8192) << c.name;
    const auto grey = [&](size_t x, size_t y) { return image.rgba[(y * 8192 + x) * 4 + 1]; };
    EXPECT_EQ(grey(0, 8191), c.bottomLeft) << c.name;
    EXPECT_EQ(grey(4, 8191), 0) << c.name;
    EXPECT_EQ(grey(8191, 0), 0) << c.name;
    EXPECT_EQ(grey(4096, 4096), 0) << c.name;
  }
}

std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> jpeg;
  EXPECT_TRUE(platform::graphics::EncodeJpeg(rgba.data(), width, height, 90, &jpeg));
  return jpeg;
}

// Each format's valid 1024 x 1024 image (4 MB of pixels) with single allocations above 1 MB refused: the
// refusal is no fault of the file, so it goes on to the caller (not -1, as for damaged data), leaving no
// image behind.
TEST_F(GraphicsImageLimitsTest, AnImageWhoseMemoryIsRefusedThrowsAndLoadsOnceMemoryIsThere) {
  const std::vector<uint8_t> pixels = test::SolidPixels(1024, 1024, {40, 80, 120, 255});
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {{"png", test::EncodePng(pixels, 1024, 1024, test::PngLayout::kRgb)},
               {"jpeg", Jpeg(pixels, 1024, 1024)},
               {"tiff", test::EncodeTiff(pixels, 1024, 1024)},
               {"bmp", test::EncodeBmp(pixels, 1024, 1024)}};
  for (const auto& c : cases) {
    {
      test::AllocationLimit limit(size_t(1) << 20);
      EXPECT_THROW(platform::LoadImageFromMemory(c.file.data(), c.file.size()), std::bad_alloc) << c.name;
      EXPECT_GT(limit.Refused(), 0u) << c.name << ": no allocation was refused";
    }
    EXPECT_EQ(platform::ImageHandleCount(), 0) << c.name << " left an image";
    const int image = platform::LoadImageFromMemory(c.file.data(), c.file.size());
    EXPECT_GT(image, 0) << c.name << " does not load with memory";
    platform::DeleteImage(image);
  }
}

}  // namespace
