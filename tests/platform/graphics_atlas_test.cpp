// The image atlas: small images share page textures, so draws that alternate between them batch, while every
// contract of an image handle holds: its pixels, views and cells, updates, reloads at another size, and no
// colour from a neighbour under smoothed sampling.

#include <gtest/gtest.h>

#include <vector>

#include "graphics_gl_fixture.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/image.h"
#include "platform/graphics/internal/graphics_state.h"
#include "platform/graphics/screen.h"
#include "platform/png_file.h"

namespace {

using test::Near;
using test::Rgba;

class GraphicsAtlasTest : public test::GlGraphicsTest {};

constexpr Rgba RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255};

TEST_F(GraphicsAtlasTest, DrawsAlternatingBetweenSmallImagesAreOneCall) {
  std::vector<int> images;
  // Red rises by 15 an image, so the last one has 15 * 15 = 225, the value looked for below.
  for (int i = 0; i < 16; ++i) images.push_back(Solid(8, 8, Rgba{uint8_t(i * 15), 100, 50, 255}));
  // Flipping first keeps earlier drawing out of the count; the flip after the loop sends the batch
  // before the count is read.
  platform::FlipScreen();
  const uint64_t before = platform::DrawCallCount();
  // Within a round all 16 images land on the same spot, so the image changes with every draw.
  // Pixel (3, 3) lies in round 0 and shows the last of them.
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
  // Stretching 4 pixels over the whole target makes smoothed samples near the rim reach past the
  // image's outermost pixels. Blending is off so that the sampled colour arrives unchanged.
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::DrawStretched(0, 0, W, H, red, false);
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  // The points take in the corners and the middles of the sides, where a neighbour's green would
  // show first.
  for (int x : {0, W / 2, W - 1})
    for (int y : {0, H / 2, H - 1}) EXPECT_TRUE(Near(Pixel(x, y), RED)) << "at " << x << ", " << y;
}

TEST_F(GraphicsAtlasTest, PixelsViewsUpdatesAndReloadsBehaveAsOnAnImageOfItsOwn) {
  const std::vector<uint8_t> four = test::FourColourPixels();  // 2 x 2 pixels: red, green, blue, white
  const int image = platform::CreateImageFromPixels(four.data(), 2, 2);
  // Gives the image a green neighbour, which would show in the read below if it went beyond the
  // image's own rectangle.
  Solid(4, 4, GREEN);
  EXPECT_EQ(test::ImagePixels(image), four) << "pixel reads give the image's own pixels";
  std::vector<int> cells;
  ASSERT_EQ(platform::SplitImageByCount(image, 2, 2, &cells), 1);
  std::vector<uint8_t> cell;
  int w = 0, h = 0;
  // A pixel is four bytes, so cell 3 begins at byte 3 * 4 = 12.
  ASSERT_EQ(platform::ReadImagePixels(cells[3], &cell, &w, &h), 1);
  EXPECT_EQ(cell, std::vector<uint8_t>(four.begin() + 12, four.end())) << "cell 3 is the lower right pixel";
  // A rectangle update reaches the border that smoothing reads.
  const std::vector<uint8_t> blue = test::SolidPixels(1, 2, BLUE);
  // Column 1, both rows: the right half of the image turns blue.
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
  // This image has no cells, so the reload may change its size to 6 x 3. The one split above keeps
  // its 2 x 2, since its cells refer to places inside it.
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
  // A width of 1100 is too large for a shared page, while the 1024 x 1024 images of the last test
  // still get pages.
  const int a = Solid(1100, 2, RED);
  const int b = Solid(1100, 2, GREEN);
  platform::FlipScreen();
  const uint64_t before = platform::DrawCallCount();
  // The order a, b, a changes texture before each draw, so no two can join: 3 calls and the flip
  // make 4.
  for (int image : {a, b, a}) platform::DrawImage(0, 0, image, true);
  platform::FlipScreen();
  EXPECT_EQ(platform::DrawCallCount() - before, 4u) << "three draws from two textures, and the flip";
}

// Where an image stands: its page texture and its top-left corner there.
struct Place {
  int texture, x, y;
  bool operator==(const Place&) const = default;
};
// Returns a copy, so a place noted before an image is deleted can still be compared afterwards.
Place PlaceOf(int image) {
  const platform::graphics::ImageInfo& info = platform::graphics::Gfx()->images.at(image);
  return {info.texture, info.x, info.y};
}
size_t AtlasPages() { return platform::graphics::Gfx()->atlasPages.size(); }

TEST_F(GraphicsAtlasTest, RoomOfADeletedImageIsReusedAndAnEmptiedPageIsKept) {
  const int a = Solid(100, 100, RED), b = Solid(100, 100, GREEN);
  const Place first = PlaceOf(a);
  ASSERT_EQ(AtlasPages(), 1u);
  platform::DeleteImage(a);
  const int c = Solid(90, 90, BLUE);
  EXPECT_EQ(PlaceOf(c), first) << "the smaller image takes the deleted image's room";
  platform::DrawImage(0, 0, b, true);
  // Drawn over b, which is 100 wide and would otherwise show green at x = 12.
  platform::DrawImage(8, 0, c, true);
  EXPECT_TRUE(Near(Pixel(4, 4), GREEN));
  EXPECT_TRUE(Near(Pixel(12, 4), BLUE));
  platform::DeleteImage(b);
  platform::DeleteImage(c);
  EXPECT_EQ(AtlasPages(), 1u) << "the emptied page stays for the next images";
  const int d = Solid(8, 8, RED);
  // The corner is 1, 1 and not 0, 0: one pixel is left around the image for the border that
  // smoothing reads.
  EXPECT_EQ(PlaceOf(d), (Place{first.texture, 1, 1})) << "the emptied page starts its shelves again";
  platform::DrawImage(0, 0, d, true);
  EXPECT_TRUE(Near(Pixel(4, 4), RED));
}

TEST_F(GraphicsAtlasTest, ASlotStaysTakenWhileAViewOfItLives) {
  const int a = Solid(64, 64, RED);
  const Place first = PlaceOf(a);
  // The view shows only a quarter of the image, yet it must hold the whole slot.
  const int view = platform::DeriveImage(0, 0, 32, 32, a);
  platform::DeleteImage(a);
  // The same size as the deleted image, so it would fit the old slot exactly if that had been
  // freed too early.
  const int b = Solid(64, 64, GREEN);
  EXPECT_NE(PlaceOf(b), first) << "the view still shows the slot";
  platform::DrawImage(0, 0, view, true);
  EXPECT_TRUE(Near(Pixel(4, 4), RED));
  // The image b is still alive here, so c can only get the first place if deleting the view
  // released it.
  platform::DeleteImage(view);
  const int c = Solid(64, 64, BLUE);
  EXPECT_EQ(PlaceOf(c), first) << "the slot is free once its last view went";
}

TEST_F(GraphicsAtlasTest, OfTheEmptiedPagesOneIsKept) {
  std::vector<int> images;
  for (int i = 0; i < 3; ++i) images.push_back(Solid(1024, 1024, RED));  // a page each
  ASSERT_EQ(AtlasPages(), 3u);
  // Counted while all three pages live; one of them is kept, so the count must fall by 3 - 1 = 2.
  const size_t textures = platform::graphics::Gfx()->textures.size();
  for (int image : images) platform::DeleteImage(image);
  EXPECT_EQ(AtlasPages(), 1u);
  EXPECT_EQ(platform::graphics::Gfx()->textures.size(), textures - 2) << "two page textures deleted";
}

}  // namespace
