// The image atlas: small images share page textures, so draws that alternate between them batch, while every
// contract of an image handle holds: its pixels, views and cells, updates, reloads at another size, and no
// colour from a neighbour under smoothed sampling.

#include <gtest/gtest.h>

#include <vector>

#include "graphics_gl_fixture.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/screen.h"
#include "platform/png_file.h"

namespace {

using test::Near;
using test::Rgba;

class GraphicsAtlasTest : public test::GlGraphicsTest {};

constexpr Rgba RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255};

TEST_F(GraphicsAtlasTest, DrawsAlternatingBetweenSmallImagesAreOneCall) {
  std::vector<int> images;
  for (int i = 0; i < 16; ++i) images.push_back(Solid(8, 8, Rgba{uint8_t(i * 15), 100, 50, 255}));
  platform::FlipScreen();
  const uint64_t before = platform::DrawCallCount();
  for (int round = 0; round < 4; ++round)
    for (int image : images) platform::DrawImage(round * 8, 0, image, true);
  platform::FlipScreen();
  EXPECT_LE(platform::DrawCallCount() - before, 2u) << "64 draws from 16 images: one batch and the flip";
  EXPECT_TRUE(Near(Pixel(3, 3), Rgba{225, 100, 50, 255})) << "the last image drawn there";
}

TEST_F(GraphicsAtlasTest, SmoothedStretchTakesNoColourFromTheNeighbouringImage) {
  const int red = Solid(4, 4, RED);
  const int green = Solid(4, 4, GREEN);  // placed right beside the red one
  ASSERT_GT(green, 0);
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::DrawStretched(0, 0, W, H, red, false);
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  for (int x : {0, W / 2, W - 1})
    for (int y : {0, H / 2, H - 1}) EXPECT_TRUE(Near(Pixel(x, y), RED)) << "at " << x << ", " << y;
}

TEST_F(GraphicsAtlasTest, PixelsViewsUpdatesAndReloadsBehaveAsOnAnImageOfItsOwn) {
  const std::vector<uint8_t> four = test::FourColourPixels();  // 2 x 2 pixels: red, green, blue, white
  const int image = platform::CreateImageFromPixels(four.data(), 2, 2);
  Solid(4, 4, GREEN);
  EXPECT_EQ(test::ImagePixels(image), four) << "pixel reads give the image's own pixels";
  std::vector<int> cells;
  ASSERT_EQ(platform::SplitImageByCount(image, 2, 2, &cells), 1);
  std::vector<uint8_t> cell;
  int w = 0, h = 0;
  ASSERT_EQ(platform::ReadImagePixels(cells[3], &cell, &w, &h), 1);
  EXPECT_EQ(cell, std::vector<uint8_t>(four.begin() + 12, four.end())) << "cell 3 is the lower right pixel";
  // A rectangle update reaches the border that smoothing reads.
  const std::vector<uint8_t> blue = test::SolidPixels(1, 2, BLUE);
  ASSERT_EQ(platform::UpdateImagePixels(image, 1, 0, 1, 2, blue.data()), 1);
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::DrawStretched(0, 0, W, H, image, false);
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  EXPECT_TRUE(Near(Pixel(W - 1, 2), BLUE)) << "the right edge after the update";
  // A reload at another size takes the new size and pixels; the cells made before stay valid.
  const std::vector<uint8_t> big = test::SolidPixels(6, 3, RED);
  const std::string path = testing::TempDir() + "atlas_reload.png";
  ASSERT_TRUE(platform::WritePngFile(path, big.data(), 6, 3));
  const int lone = Solid(4, 4, GREEN);
  ASSERT_EQ(platform::ReloadImageFile(lone, path), 1);
  ASSERT_EQ(platform::GetImageSize(lone, &w, &h), 1);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(test::ImagePixels(lone), big);
  EXPECT_EQ(platform::ReloadImageFile(image, path), 1) << "with cells: the part that fits is replaced";
  ASSERT_EQ(platform::GetImageSize(image, &w, &h), 1);
  EXPECT_EQ(w, 2);
  EXPECT_TRUE(platform::IsImage(cells[3]));
}

TEST_F(GraphicsAtlasTest, LargeImagesKeepTexturesOfTheirOwn) {
  const int a = Solid(1100, 2, RED);
  const int b = Solid(1100, 2, GREEN);
  platform::FlipScreen();
  const uint64_t before = platform::DrawCallCount();
  for (int image : {a, b, a}) platform::DrawImage(0, 0, image, true);
  platform::FlipScreen();
  EXPECT_EQ(platform::DrawCallCount() - before, 4u) << "three draws from two textures, and the flip";
}

}  // namespace
