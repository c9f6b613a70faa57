// The mask screen on real pixels: fills, mask images in both modes, and the use-mask flag.
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "graphics_gl_fixture.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/mask.h"
#include "platform/png_file.h"

namespace {

using test::Near;
using test::Rgba;

constexpr Rgba WHITE{255, 255, 255, 255}, BLACK{0, 0, 0, 255};

// Works on real GL pixels: a test sets up the mask screen, calls PaintWhite and then reads single
// pixels. White means the drawing got through, black means the mask held it back.
class GraphicsMaskTest : public test::GlGraphicsTest {
 protected:
  // An 8 x 4 mask image file: the left half dark, the right half bright.
  int HalfAndHalfMask() {
    // Starts all dark and then raises the three colour bytes of columns 4 to 7, with alpha left at
    // 255, so the two halves differ in brightness alone.
    std::vector<uint8_t> px = test::SolidPixels(8, 4, {20, 20, 20, 255});
    for (int y = 0; y < 4; ++y)
      for (int x = 4; x < 8; ++x)
        for (int c = 0; c < 3; ++c) px[(y * 8 + x) * 4 + c] = 230;
    const std::string path = folder_.PathOf("mask.png");
    EXPECT_TRUE(platform::WritePngFile(path, px.data(), 8, 4));
    const std::string bytes = folder_.ReadFile("mask.png");
    return platform::LoadMaskImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Clears the back buffer and draws a white image and a white box over all of it.
  void PaintWhite() {
    // The black background is what a masked pixel still shows afterwards, so it must be laid down
    // before the white.
    platform::ClearBackBuffer(0, 0, 0);
    // The left half is covered by an image and the right half by a box, so that both kinds of
    // drawing are tested against the mask in every case.
    int white = Solid(W / 2, H, WHITE);
    platform::DrawImage(0, 0, white, true);
    platform::DrawBox(W / 2, 0, W, H, platform::MakeColor(255, 255, 255), true);
    platform::DeleteImage(white);
  }
  test::TempGameFolder folder_;
};

TEST_F(GraphicsMaskTest, PixelsAreDrawnOnlyWhereTheMaskIsZeroWhileTheFlagIsOn) {
  const int mask = HalfAndHalfMask();
  ASSERT_GT(mask, 0);
  int w = 0, h = 0;
  ASSERT_EQ(platform::GetMaskImageSize(mask, &w, &h), 1);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  // Each case names its starting fill, an optional mask image with its position and mode, the
  // flag, and sample points. In the fourth case (5, 4) lies just below the four rows of the mask,
  // so it stays drawn. In the fifth the mask covers x 18 to 25 and y 2 to 5, and its dark half
  // frees x 18 to 21; (22, 2) is in the bright half, (17, 2) and (18, 6) are just outside.
  struct Case {
    const char* name;
    int fill, maskX, maskY, mode;  // mode -1: no mask image drawn
    bool useMask;
    std::vector<std::pair<int, int>> drawn, kept;
  } cases[] = {
      {"mask of zeros", 0, 0, 0, -1, true, {{0, 0}, {20, 20}, {31, 23}}, {}},
      {"mask of ones", 1, 0, 0, -1, true, {}, {{0, 0}, {20, 20}, {31, 23}}},
      {"flag off", 1, 0, 0, -1, false, {{0, 0}, {20, 20}}, {}},
      {"mode 1 masks the bright part", 0, 0, 0, 1, true, {{1, 1}, {3, 3}, {10, 10}, {5, 4}}, {{4, 0}, {7, 3}}},
      {"mode 0 frees the dark part", 1, 18, 2, 0, true, {{18, 2}, {21, 5}}, {{22, 2}, {17, 2}, {18, 6}, {0, 0}}},
      {"mode 0 with the flag off", 1, 18, 2, 0, false, {{22, 2}, {0, 0}}, {}},
  };
  // One mask screen serves all cases, which works because each case fills it anew before it draws
  // its mask image.
  ASSERT_EQ(platform::CreateMaskScreen(), 1);
  for (const Case& c : cases) {
    ASSERT_EQ(platform::FillMaskScreen(c.fill), 1) << c.name;
    if (c.mode >= 0) {
      ASSERT_EQ(platform::DrawMaskImage(c.maskX, c.maskY, mask, c.mode), 1) << c.name;
    }
    // The flag is set for every case, since it would otherwise carry over from the case before.
    platform::SetUseMask(c.useMask);
    PaintWhite();
    for (auto [x, y] : c.drawn) {
      EXPECT_TRUE(Near(Pixel(x, y), WHITE)) << c.name << ": not drawn at " << x << ", " << y;
    }
    for (auto [x, y] : c.kept) {
      EXPECT_TRUE(Near(Pixel(x, y), BLACK)) << c.name << ": drawn at " << x << ", " << y;
    }
  }
  // The values follow the last case: ones, with the dark half of the image written as zeros at (18, 2).
  const std::vector<uint8_t>* values = platform::MaskScreenValues();
  ASSERT_NE(values, nullptr);
  // The values are stored row by row, one per screen pixel, so (x, y) is at y * W + x. x = 18
  // falls on the dark half, x = 22 on the first bright column.
  EXPECT_EQ((*values)[2 * W + 18], 0);
  EXPECT_EQ((*values)[2 * W + 22], 1);
}

TEST_F(GraphicsMaskTest, WithoutAMaskScreenTheFlagMasksNothing) {
  ASSERT_EQ(platform::CreateMaskScreen(), 1);
  // Filled with ones before the delete, so that a mask which wrongly lived on would hide the white
  // drawing below.
  platform::FillMaskScreen(1);
  ASSERT_EQ(platform::DeleteMaskScreen(), 1);
  EXPECT_FALSE(platform::MaskScreenExists());
  EXPECT_EQ(platform::FillMaskScreen(0), 0) << "filling a deleted mask screen must fail";
  platform::SetUseMask(true);
  PaintWhite();
  EXPECT_TRUE(Near(Pixel(5, 5), WHITE));
}

TEST_F(GraphicsMaskTest, MaskImagesFailCleanlyAndAreDeletedAll) {
  // This mask stays loaded during the failures below, so that the bad mode and the far position
  // are tested with a valid handle.
  const int mask = HalfAndHalfMask();
  ASSERT_EQ(platform::CreateMaskScreen(), 1);
  const std::string noImage = "not an image";
  EXPECT_EQ(platform::LoadMaskImage(reinterpret_cast<const uint8_t*>(noImage.data()), noImage.size()), -1);
  EXPECT_EQ(platform::LoadMaskImage(nullptr, 0), -1);
  EXPECT_EQ(platform::DrawMaskImage(0, 0, mask, 2), 0) << "only modes 0 and 1 exist";
  EXPECT_EQ(platform::DrawMaskImage(0, 0, 12345, 0), 0);
  // The position is far outside on both axes, yet 1 << 30 plus the mask's height still fits in an
  // int. Clipping everything away counts as success, unlike a bad mode or handle.
  EXPECT_EQ(platform::DrawMaskImage(-100000, 1 << 30, mask, 1), 1) << "a mask image off the screen draws nothing";
  platform::DeleteAllMaskImages();
  // The handle was valid before the call above, so failing here shows that it was really deleted.
  EXPECT_EQ(platform::GetMaskImageSize(mask, nullptr, nullptr), 0);
  EXPECT_EQ(platform::DrawMaskImage(0, 0, mask, 1), 0);
}

}  // namespace
