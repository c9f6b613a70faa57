// Images through the recording backend: decoding of every format, handles, derived images and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "graphics_fixtures.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/graphics/screen.h"
#include "platform/png_file.h"

namespace {

// Each test starts on a recording backend with a 64 x 48 screen and goes back to the GL backend
// afterwards. The handle tests count images from zero, so they need SetUp to leave no image
// behind.
class GraphicsImageTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseRecordingGraphics(64, 48); }
  void TearDown() override { platform::UseGlGraphics(); }

  // The PNG writer takes a path, so the pixels take a detour through a file to become bytes in
  // memory. Every call writes the same file name, so a later call replaces the file but not the
  // bytes already returned. The check is an EXPECT because ASSERT macros cannot be used in a
  // function that returns a value.
  std::string PngOf(const std::vector<uint8_t>& rgba, int w, int h) {
    const std::string path = folder_.PathOf("image.png");
    EXPECT_TRUE(platform::WritePngFile(path, rgba.data(), w, h));
    return folder_.ReadFile("image.png");
  }

  // Holds the files written by one test; gtest builds a new fixture object, and so a new folder,
  // for each test.
  test::TempGameFolder folder_;
};

TEST_F(GraphicsImageTest, EveryFormatDecodesToTheSamePixels) {
  const std::vector<uint8_t> pixels = test::FourColourPixels();
  const std::string png = PngOf(pixels, 2, 2);
  const std::vector<uint8_t> bmp = test::EncodeBmp(pixels, 2, 2);
  const std::vector<uint8_t> tiff = test::EncodeTiff(pixels, 2, 2);
  // The cases hold bare pointers into png, bmp and tiff, so those buffers must stay alive and
  // unchanged for as long as the loop runs.
  struct Case {
    const char* name;
    const void* data;
    size_t size;
  } cases[] = {
      {"png", png.data(), png.size()}, {"bmp", bmp.data(), bmp.size()}, {"tiff", tiff.data(), tiff.size()}};
  for (const Case& c : cases) {
    int image = platform::LoadImageFromMemory(c.data, c.size);
    // Stops the test here, since the size and pixel checks below need a valid handle.
    ASSERT_GT(image, 0) << c.name << " did not load";
    int w = 0, h = 0;
    EXPECT_EQ(platform::GetImageSize(image, &w, &h), 1);
    EXPECT_EQ(w, 2) << c.name;
    EXPECT_EQ(h, 2) << c.name;
    // An exact comparison works because none of the three files loses colour; the JPEG test below
    // needs a tolerance.
    EXPECT_EQ(test::ImagePixels(image), pixels) << c.name << " pixels differ";
  }
}

// Pictures come as RGBA, RGB, grey or palette PNGs; each loads as the RGBA pixels it stores.
TEST_F(GraphicsImageTest, EveryPngLayoutLoadsAsItsRgbaPixels) {
  // The four pixels cover the alpha cases: opaque, half transparent (128), fully transparent with
  // a green that may get lost, and opaque again.
  const std::vector<uint8_t> pixels = {10, 20, 30, 255, 200, 100, 50, 128, 0, 255, 0, 0, 90, 60, 30, 255};
  // Fully transparent pixels may come back with any colour: compared as transparent black.
  auto normalised = [](std::vector<uint8_t> rgba) {
    // Steps pixel by pixel and zeroes the three colour bytes where alpha is 0, so {0, 255, 0, 0}
    // becomes {0, 0, 0, 0}. Both sides of the comparison go through this.
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (rgba[i + 3] == 0) std::fill_n(rgba.begin() + long(i), 3, 0);
    return rgba;
  };
  auto expected = [&](test::PngLayout layout) {
    std::vector<uint8_t> out = pixels;
    for (size_t i = 0; i < out.size(); i += 4) {
      // Grey is expected to hold the green sample, so {10, 20, 30} turns into {20, 20, 20}.
      if (layout == test::PngLayout::kGray) out[i] = out[i + 2] = out[i + 1];
      // RGB and grey files store no alpha, so the transparent third pixel must come back opaque.
      // This has to happen before normalising, which would otherwise blacken that pixel.
      if (layout == test::PngLayout::kRgb || layout == test::PngLayout::kGray) out[i + 3] = 255;
    }
    return normalised(out);
  };
  const struct {
    const char* name;
    test::PngLayout layout;
  } cases[] = {{"RGBA", test::PngLayout::kRgba},
               {"RGB", test::PngLayout::kRgb},
               {"grey", test::PngLayout::kGray},
               {"palette", test::PngLayout::kPalette}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> png = test::EncodePng(pixels, 2, 2, c.layout);
    // An empty result means that the encoder refused the layout, which is kept apart from a
    // failure of the loader.
    ASSERT_FALSE(png.empty()) << c.name << " was not written";
    const int image = platform::LoadImageFromMemory(png.data(), png.size());
    ASSERT_GT(image, 0) << c.name << " did not load";
    EXPECT_EQ(normalised(test::ImagePixels(image)), expected(c.layout)) << c.name << " pixels differ";
  }
  // 17 x 17 gives 289 pixels, which is more than the 256 entries a PNG palette can have.
  std::vector<uint8_t> manyColours(17 * 17 * 4);
  for (size_t i = 0; i < manyColours.size(); i += 4) {
    // The pixel number is split over red (low byte) and green (high byte) to make every colour
    // different: pixel 288 gets red 32 and green 1.
    manyColours[i] = uint8_t(i / 4), manyColours[i + 1] = uint8_t(i / 4 >> 8), manyColours[i + 3] = 255;
  }
  EXPECT_TRUE(test::EncodePng(manyColours, 17, 17, test::PngLayout::kPalette).empty())
      << "more than 256 colours cannot make a palette";
}

TEST_F(GraphicsImageTest, JpegSavedAndLoadedAgainKeepsTheColoursClosely) {
  // A single flat colour has no edges for the lossy compression to smear, so a small tolerance per
  // byte is enough.
  const std::vector<uint8_t> pixels = test::SolidPixels(16, 16, {200, 100, 50, 255});
  int image = platform::CreateImageFromPixels(pixels.data(), 16, 16);
  const std::string path = folder_.PathOf("shot.jpg");
  ASSERT_EQ(platform::SaveImageJpeg(path, image, 0, 0, 16, 16, 95), 1);
  int loaded = platform::LoadImageFile(path);
  ASSERT_GT(loaded, 0) << "the JPEG written could not be read";
  std::vector<uint8_t> back = test::ImagePixels(loaded);
  // The alpha bytes are compared too: the source is opaque, so the loaded JPEG must come back as
  // opaque within the same tolerance.
  for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], pixels[i], 4) << "byte " << i;
}

TEST_F(GraphicsImageTest, HandlesStartAtOneAndAreNeverReused) {
  const std::vector<uint8_t> px = test::SolidPixels(4, 4, {1, 2, 3, 4});
  int a = platform::CreateImageFromPixels(px.data(), 4, 4);
  EXPECT_GE(a, 1);
  EXPECT_EQ(platform::ImageHandleCount(), 1);
  EXPECT_EQ(platform::DeleteImage(a), 1);
  // The second delete must report failure and must not touch the count, which is checked again
  // after the next image is made.
  EXPECT_EQ(platform::DeleteImage(a), 0) << "a deleted handle must fail";
  int b = platform::CreateImageFromPixels(px.data(), 4, 4);
  EXPECT_NE(a, b) << "a handle was reused";
  // The old handle must stay dead even though a new image now exists. The out pointers are null
  // because only the return value matters here.
  EXPECT_EQ(platform::GetImageSize(a, nullptr, nullptr), 0);
  EXPECT_EQ(platform::ImageHandleCount(), 1);
  platform::DeleteAllImages();
  EXPECT_EQ(platform::ImageHandleCount(), 0);
}

TEST_F(GraphicsImageTest, CellsShareThePixelsAndSurviveAReload) {
  // A 4 x 2 sheet split into 2 columns and 1 row gives two cells of 2 x 2, the second starting at
  // x = 2.
  std::vector<uint8_t> sheet = test::SolidPixels(4, 2, {10, 10, 10, 255});
  int image = platform::CreateImageFromPixels(sheet.data(), 4, 2);
  std::vector<int> cells;
  ASSERT_EQ(platform::SplitImageByCount(image, 2, 1, &cells), 1);
  ASSERT_EQ(cells.size(), 2u);
  int w = 0, h = 0;
  platform::GetImageSize(cells[1], &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // Reload the sheet from a file with a new right half: the second cell shows it.
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) sheet[(y * 4 + x) * 4] = 99;
  const std::string png = PngOf(sheet, 4, 2);
  // The reload keeps the sheet's handle, and the cells made earlier are not split again, so they
  // can show the new pixels only by sharing the sheet's storage.
  ASSERT_EQ(platform::ReloadImageFromMemory(image, png.data(), png.size()), 1);
  // Byte 0 is the red of the cell's top left pixel, which is pixel (2, 0) of the sheet and so part
  // of the changed half.
  EXPECT_EQ(test::ImagePixels(cells[1])[0], 99) << "the cell does not show the reloaded pixels";
  EXPECT_EQ(test::ImagePixels(cells[0])[0], 10);
  // Deleting the sheet keeps its cells alive.
  platform::DeleteImage(image);
  EXPECT_EQ(test::ImagePixels(cells[1])[0], 99);
}

TEST_F(GraphicsImageTest, AlphaPixelsBecomeWhiteWithThatAlphaAndUpdateInPlace) {
  // One byte a pixel, with both ends of the range, so that a missing or doubled scaling step would
  // show.
  const uint8_t alpha[4] = {0, 64, 128, 255};
  int image = platform::CreateImageFromPixels(alpha, 2, 2, platform::PixelFormat::ALPHA8);
  ASSERT_GT(image, 0);
  EXPECT_EQ(test::ImagePixels(image), (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 64, 255, 255,
                                                            255, 128, 255, 255, 255, 255}));
  const uint8_t one[1] = {7};
  EXPECT_EQ(platform::UpdateImagePixels(image, 1, 1, 1, 1, one, platform::PixelFormat::ALPHA8), 1);
  // Byte 15 is the alpha of pixel (1, 1): (1 * 2 + 1) * 4 + 3.
  EXPECT_EQ(test::ImagePixels(image)[15], 7);
  // Starting at x = 1 with a width of 2 reaches column 3 of an image 2 wide. The source holds one
  // byte, so the call has to refuse before it reads pixels.
  EXPECT_EQ(platform::UpdateImagePixels(image, 1, 1, 2, 1, one, platform::PixelFormat::ALPHA8), 0)
      << "a rectangle outside the image must fail";
}

TEST_F(GraphicsImageTest, BadInputFailsCleanly) {
  // An 8 x 8 image is the valid partner for the bad arguments below, so each failure comes from
  // the one argument that is wrong.
  const std::vector<uint8_t> px = test::SolidPixels(8, 8, {1, 2, 3, 255});
  int image = platform::CreateImageFromPixels(px.data(), 8, 8);
  std::vector<int> cells;
  EXPECT_EQ(platform::LoadImageFile(folder_.PathOf("missing.png")), -1);
  EXPECT_EQ(platform::LoadImageFromMemory("not an image", 12), -1);
  EXPECT_EQ(platform::LoadImageFromMemory(nullptr, 0), -1);
  EXPECT_EQ(platform::CreateImageFromPixels(px.data(), 0, 8), -1);
  EXPECT_EQ(platform::CreateImageFromPixels(px.data(), -1, 8), -1);
  // 4 + 5 = 9 columns are needed and the image has 8.
  EXPECT_EQ(platform::DeriveImage(4, 4, 5, 1, image), -1) << "sub-rectangle past the right edge";
  EXPECT_EQ(platform::DeriveImage(-1, 0, 1, 1, image), -1);
  EXPECT_EQ(platform::DeriveImage(0, 0, 0, 1, image), -1);
  // No image was created under this number, so it serves as an unknown handle.
  EXPECT_EQ(platform::DeriveImage(0, 0, 1, 1, 12345), -1);
  EXPECT_EQ(platform::SplitImageBySize(image, 3, 3, 3, 1, &cells), 0) << "9 pixels of cells in 8";
  // A failed split must leave the caller's list untouched, with no cells from a partial run.
  EXPECT_TRUE(cells.empty());
  // Eight pixels shared among nine columns would make cells less than one pixel wide.
  EXPECT_EQ(platform::SplitImageByCount(image, 9, 1, &cells), 0) << "more cells than pixels";
  EXPECT_EQ(platform::SplitImageByCount(image, 0, 1, &cells), 0);
  EXPECT_EQ(platform::MakeScreen(0, 10, true), -1);
  EXPECT_EQ(platform::ReloadImageFile(image, folder_.PathOf("missing.png")), 0);
}

TEST_F(GraphicsImageTest, DamagedFilesNeverCrashTheDecoders) {
  const std::vector<uint8_t> pixels = test::SolidPixels(5, 3, {9, 8, 7, 255});
  const std::string png = PngOf(pixels, 5, 3);
  int source = platform::CreateImageFromPixels(pixels.data(), 5, 3);
  ASSERT_EQ(platform::SaveImageJpeg(folder_.PathOf("small.jpg"), source, 0, 0, 5, 3), 1);
  // The source is only needed to write the JPEG; left alive, it would upset the handle count at
  // the end.
  platform::DeleteImage(source);
  const std::string jpeg = folder_.ReadFile("small.jpg");
  const std::vector<std::vector<uint8_t>> files = {
      std::vector<uint8_t>(png.begin(), png.end()), test::EncodeBmp(pixels, 5, 3),
      test::EncodeTiff(pixels, 5, 3), std::vector<uint8_t>(jpeg.begin(), jpeg.end())};
  for (const auto& file : files) {
    // Tries every proper prefix of the file, from no bytes at all up to one byte short of the
    // whole.
    for (size_t cut = 0; cut < file.size(); ++cut) {
      int image = platform::LoadImageFromMemory(file.data(), cut);
      // A damaged file may still load, and either outcome is accepted. What does load is deleted,
      // so that the final count shows leaked handles alone.
      if (image > 0) platform::DeleteImage(image);
    }
    for (size_t i = 0; i < file.size(); ++i) {
      std::vector<uint8_t> bad = file;
      // XOR with a non-zero mask changes the byte whatever its value was, so no round tests an
      // undamaged file.
      bad[i] ^= 0xA5;
      int image = platform::LoadImageFromMemory(bad.data(), bad.size());
      if (image > 0) platform::DeleteImage(image);
    }
  }
  // A header that claims a huge image is refused before anything is allocated.
  std::vector<uint8_t> huge = test::EncodeBmp(pixels, 5, 3);
  // Bytes 18 to 21 of a BMP hold the width with the low byte first, so this claims 0x0FFFFFFF =
  // 268435455 pixels a row while the data stays that of a 5 x 3 image.
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x0F;
  EXPECT_EQ(platform::LoadImageFromMemory(huge.data(), huge.size()), -1);
  // Proves that the failed loads above left no handle behind.
  EXPECT_EQ(platform::ImageHandleCount(), 0);
}

}  // namespace
