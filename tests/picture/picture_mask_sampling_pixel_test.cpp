// Pixels of pictures drawn through the mask screen and with nearest sampling, on the OpenGL backend of a
// hidden window with a 32 x 24 screen on black.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "picture/mask_screen.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_range.h"
#include "picture/picture_show.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/mask.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/gl_screen_test.h"

namespace {

// A w x h image whose pixel (x, y) has the colour colour(x, y), opaque.
template <typename Colour>
std::vector<uint8_t> Png(int w, int h, Colour colour) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const test::Pixel c = colour(x, y);
      px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
    }
  }
  return test::EncodePng(px, w, h, test::PngLayout::kRgba);
}

PictureShowArgs At(int32_t x, int32_t y) {
  PictureShowArgs a;
  a.x = x, a.y = y;
  return a;
}

class PictureMaskSamplingPixelTest : public test::GlScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlScreenTest::SetUp());
    gScreenScale = 1, gScreenWidth = kWidth, gScreenHeight = kHeight, gDataVersion = 325;
    gPictureImageCache = PictureImageCache();
    gMaskScreen = MaskScreenState();
    gDataPath = folder_.Path();
  }
  void TearDown() override {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    gMaskScreen = MaskScreenState();
    GlScreenTest::TearDown();
  }
  test::TempGameFolder folder_;
};

// The mask screen is 0 on the left half and 1 on the right half (a mask image drawn in mode 1 writes 1 where
// it is bright); drawing goes through only where the mask is 0. Picture 1 uses the mask and shows only on
// the left; picture 2 below it does not and covers the whole width.
TEST_F(PictureMaskSamplingPixelTest, OnlyThePictureThatUsesTheMaskIsCut) {
  folder_.WriteFile("half.png", Png(kWidth, kHeight, [](int x, int) {
                      const int v = x < kWidth / 2 ? 0 : 255;
                      return test::Pixel{v, v, v};
                    }));
  folder_.WriteFile("red.png", Png(kWidth, 12, [](int, int) { return test::Pixel{255, 0, 0}; }));
  folder_.WriteFile("green.png", Png(kWidth, 12, [](int, int) { return test::Pixel{0, 255, 0}; }));
  FillMaskScreen(0);
  DrawMaskImage(0, 0, 1, 0, "half.png");
  ShowPictures(1, 1, "red.png", At(0, 0), false);
  ShowPictures(2, 2, "green.png", At(0, 12), false);
  ApplyPictureRangeCommand(1, 1, 1001, 0, 0, 0, 0);
  DrawPictureBand(0);
  EXPECT_FALSE(platform::GetUseMask()) << "the band leaves the mask unused";
  const struct {
    int x, y;
    test::Pixel want;
    const char* what;
  } cases[] = {{4, 4, {255, 0, 0}, "masked picture where the mask is 0"},
               {15, 4, {255, 0, 0}, "its last column before the mask"},
               {16, 4, {0, 0, 0}, "masked picture where the mask is 1"},
               {28, 4, {0, 0, 0}, "masked picture on the right"},
               {4, 18, {0, 255, 0}, "unmasked picture on the left"},
               {28, 18, {0, 255, 0}, "unmasked picture on the right"}};
  for (const auto& c : cases) EXPECT_TRUE(test::PixelNear(BackBufferPixel(c.x, c.y), c.want)) << c.what;
}

// A 2 x 1 image, black then white, zoomed 800 x 800 percent into 16 x 8 pixels. With nearest sampling
// columns 0..7 take the black texel and 8..15 the white one. Bilinear sampling (the game's mode here) gives
// column 7, whose centre 7.5 / 8 = 0.9375 lies 0.4375 past the black texel's centre, 255 x 0.4375 = 111.6.
TEST_F(PictureMaskSamplingPixelTest, NearestSamplingDrawsWholeTexels) {
  folder_.WriteFile("pair.png", Png(2, 1, [](int x, int) {
                      const int v = x == 0 ? 0 : 255;
                      return test::Pixel{v, v, v};
                    }));
  gImageSmoothing = platform::SAMPLING_BILINEAR;
  platform::SetSamplingMode(gImageSmoothing);
  PictureShowArgs a = At(0, 0);
  a.zoomX = a.zoomY = 800;
  gSystem.newPictureValue = 1;
  ShowPictures(1, 1, "pair.png", a, false);
  a.y = 12;
  gSystem.newPictureValue = 0;
  ShowPictures(2, 2, "pair.png", a, false);
  DrawPictureBand(0);
  const struct {
    int x, y;
    test::Pixel want;
    int tolerance;
    const char* what;
  } cases[] = {{7, 4, {0, 0, 0}, 2, "nearest, last black column"},
               {8, 4, {255, 255, 255}, 2, "nearest, first white column"},
               {7, 16, {112, 112, 112}, 4, "bilinear, between the texels"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(test::PixelNear(BackBufferPixel(c.x, c.y), c.want, c.tolerance)) << c.what;
  }
  EXPECT_EQ(platform::GetSamplingMode(), platform::SAMPLING_BILINEAR);
}

}  // namespace
