// Screens, capture of the draw target and PNG saving, on the OpenGL backend.
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "graphics_gl_fixture.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/screen.h"
#include "platform/png_file.h"

namespace {

using test::Near;
using test::Rgba;

// Checks that pixels drawn to the back buffer or to an off-screen screen come back unchanged
// through captures, soft images and PNG files. The tests draw something small, copy it out by one
// of these routes and compare the bytes or colours with what was drawn. The current draw target is
// shared state: captures read from it and draws go to it, so a test that redirects it must set it
// back before using the back buffer again. Files go to a temporary folder owned by the fixture.
class GraphicsCaptureTest : public test::GlGraphicsTest {
 protected:
  test::TempGameFolder folder_;
};

TEST_F(GraphicsCaptureTest, CapturedPixelsRoundTripThroughImagesSoftImagesAndPng) {
  const std::vector<uint8_t> four = test::FourColourPixels();
  int source = platform::CreateImageFromPixels(four.data(), 2, 2);
  // Drawn at its own size, so the rectangle 4, 4 to 6, 6 used below holds exactly these four
  // pixels; right and bottom are exclusive.
  ASSERT_EQ(platform::DrawImage(4, 4, source, true), 1);

  int image = platform::MakeScreen(2, 2, true);
  ASSERT_EQ(platform::CaptureDrawTarget(4, 4, 6, 6, image), 1);
  EXPECT_EQ(test::ImagePixels(image), four) << "capture into an image";

  int soft = platform::MakeSoftImage(2, 2);
  ASSERT_EQ(platform::CaptureDrawTargetToSoftImage(4, 4, 6, 6, soft), 1);
  ASSERT_NE(platform::SoftImagePixels(soft), nullptr);
  EXPECT_EQ(*platform::SoftImagePixels(soft), four) << "capture into a soft image";
  int fromSoft = platform::CreateImageFromSoftImage(soft);
  ASSERT_GT(fromSoft, 0);
  EXPECT_EQ(test::ImagePixels(fromSoft), four) << "image made from the soft image";

  // Both ends of the compression range must decode to the same pixels, since the level may change
  // the file's size but not its content.
  for (int level : {0, 9}) {
    const std::string name = "shot" + std::to_string(level) + ".png";
    ASSERT_EQ(platform::SaveImagePng(folder_.PathOf(name), platform::BACK_BUFFER, 4, 4, 6, 6, level), 1);
    int loaded = platform::LoadImageFile(folder_.PathOf(name));
    ASSERT_GT(loaded, 0) << "level " << level;
    EXPECT_EQ(test::ImagePixels(loaded), four) << "PNG of level " << level;
  }
  // The whole (mostly black) screen packs smaller at level 9 than stored at level 0.
  ASSERT_EQ(platform::SaveImagePng(folder_.PathOf("all0.png"), platform::BACK_BUFFER, 0, 0, W, H, 0), 1);
  ASSERT_EQ(platform::SaveImagePng(folder_.PathOf("all9.png"), platform::BACK_BUFFER, 0, 0, W, H, 9), 1);
  // The margin of 1000 bytes keeps a small difference in headers or block framing from passing as
  // compression.
  EXPECT_GT(folder_.ReadFile("all0.png").size(), folder_.ReadFile("all9.png").size() + 1000);
}

TEST_F(GraphicsCaptureTest, ScreensKeepAlphaOnlyWhenMadeWithIt) {
  int halfRed = Solid(4, 4, {255, 0, 0, 128});
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  struct Case {
    bool withAlpha;
    // Source alpha 128 is a = 0.5. With alpha the screen stores red 128 and alpha 128, so drawing
    // it over black halves the red again to 64. Without alpha it stores 255, and the red arrives
    // as 128.
    Rgba saved, shown;  // colour over transparent black: s·a + d·(1 − a), alpha a + d·(1 − a)
  } cases[] = {{true, {128, 0, 0, 128}, {64, 0, 0, 255}}, {false, {128, 0, 0, 255}, {128, 0, 0, 255}}};
  for (const Case& c : cases) {
    int screen = platform::MakeScreen(4, 4, c.withAlpha);
    ASSERT_EQ(platform::SetDrawTarget(screen), 1);
    platform::ClearDrawTarget();
    ASSERT_EQ(platform::DrawImage(0, 0, halfRed, true), 1);
    // The target goes back to the back buffer before the screen is used as a source, so that the
    // clear and draw further down land where Pixel is read.
    ASSERT_EQ(platform::SetDrawTarget(platform::BACK_BUFFER), 1);
    const std::string path = folder_.PathOf(c.withAlpha ? "alpha.png" : "opaque.png");
    ASSERT_EQ(platform::SaveImagePng(path, screen, 0, 0, 4, 4), 1);
    const std::vector<uint8_t> px = test::ImagePixels(platform::LoadImageFile(path));
    EXPECT_TRUE(Near({px[0], px[1], px[2], px[3]}, c.saved)) << "with alpha " << c.withAlpha;
    // Alpha gets a check of its own because it is what tells the two kinds of screen apart: 128
    // against 255.
    EXPECT_NEAR(px[3], c.saved.a, 2) << "alpha, with alpha " << c.withAlpha;
    // Drawn onto the back buffer, the screen shows what was drawn into it.
    platform::ClearBackBuffer(0, 0, 0);
    ASSERT_EQ(platform::DrawImage(0, 0, screen, true), 1);
    EXPECT_TRUE(Near(Pixel(1, 1), c.shown)) << "with alpha " << c.withAlpha;
  }
}

TEST_F(GraphicsCaptureTest, RectanglesAreClippedAndBadHandlesFail) {
  int image = platform::MakeScreen(4, 4, true);
  int soft = platform::MakeSoftImage(4, 4);
  // The rectangle starts just past the last column and row, so its overlap with the target is
  // empty.
  EXPECT_EQ(platform::CaptureDrawTarget(W, H, W + 4, H + 4, image), 0) << "nothing of the target inside";
  EXPECT_EQ(platform::CaptureDrawTarget(0, 0, 4, 4, 9999), 0);
  // Only the part from 0, 0 to 2, 2 overlaps the target, and that is enough for success.
  EXPECT_EQ(platform::CaptureDrawTargetToSoftImage(-10, -10, 2, 2, soft), 1) << "a rectangle partly outside";
  EXPECT_EQ(platform::CaptureDrawTargetToSoftImage(0, 0, 4, 4, 9999), 0);
  EXPECT_EQ(platform::SaveImagePng(folder_.PathOf("none.png"), 9999, 0, 0, 4, 4), 0);
  EXPECT_EQ(platform::SaveImagePng(folder_.PathOf("empty.png"), image, 2, 2, 2, 2), 0) << "empty rectangle";
  EXPECT_FALSE(folder_.Exists("none.png"));
  EXPECT_EQ(platform::MakeSoftImage(0, 4), -1);
  EXPECT_EQ(platform::CreateImageFromSoftImage(9999), -1);
  // Deleting the screen that is the draw target sends draws back to the back buffer.
  ASSERT_EQ(platform::SetDrawTarget(image), 1);
  ASSERT_EQ(platform::DeleteImage(image), 1);
  EXPECT_EQ(platform::GetDrawTarget(), platform::BACK_BUFFER);
  // A working capture shows that the target left after the deletion can really be read, not just
  // that its handle is right.
  EXPECT_EQ(platform::CaptureDrawTargetToSoftImage(0, 0, 4, 4, soft), 1);
}

TEST_F(GraphicsCaptureTest, AScreenReloadedAtAnotherSizeStaysTheDrawTarget) {
  int screen = platform::MakeScreen(4, 4, true);
  ASSERT_EQ(platform::SetDrawTarget(screen), 1);
  const std::vector<uint8_t> blue = test::SolidPixels(8, 6, {0, 0, 255, 255});
  const std::string path = folder_.PathOf("blue.png");
  ASSERT_TRUE(platform::WritePngFile(path, blue.data(), 8, 6));
  ASSERT_EQ(platform::ReloadImageFile(screen, path), 1);
  // The box covers columns 6 and 7 and rows 4 and 5, all outside the old 4 x 4 area, so it can
  // show up only if the target has taken the new 8 x 6 size.
  ASSERT_EQ(platform::DrawBox(6, 4, 8, 6, platform::MakeColor(255, 0, 0), true), 1);
  const std::vector<uint8_t> px = test::ImagePixels(screen);
  ASSERT_EQ(px.size(), 8u * 6 * 4) << "the screen did not take the file's size";
  // Row 5, column 7 is the last pixel, at byte (5 * 8 + 7) * 4 = 188. Alpha is filled in as 255,
  // so only the colour is judged.
  EXPECT_TRUE(Near({px[(5 * 8 + 7) * 4], px[(5 * 8 + 7) * 4 + 1], px[(5 * 8 + 7) * 4 + 2], 255}, {255, 0, 0, 255}))
      << "a draw after the reload did not reach the screen";
  EXPECT_TRUE(Near({px[0], px[1], px[2], 255}, {0, 0, 255, 255}));
}

}  // namespace
