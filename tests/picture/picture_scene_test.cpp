// A headless screenshot of a scene with one picture per drawing feature, shown through the picture shows and
// drawn by the OpenGL backend, against the reviewed reference tests/picture/golden/picture_scene.png
// (ZERE_UPDATE_GOLDEN=1 rewrites it; a mismatch writes the drawn frame into the build folder for review).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/image.h"
#include "platform/png_file.h"
#include "platform/window.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "support/hidden_window.h"
#include "text/font_cache.h"

namespace {

// Renders a fixed set of pictures into a 160 x 120 back buffer and judges the pixels read back
// from it. The fixture opens a hidden window, points the game's globals at a temporary folder with
// two generated PNG images and prepares a text colour. One test shows the whole scene and compares
// it with a stored image under a small tolerance; the other checks single pixels against computed
// values. Both need the same order: show, update once, draw, read back.
constexpr int kWidth = 160, kHeight = 120;

// 16 x 16: four coloured quarters, a light border.
std::vector<uint8_t> Tile() {
  std::vector<uint8_t> px(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = px.data() + (y * 16 + x) * 4;
      // The border wins over the quarters. Inside it, pixel (3, 12) is left and low: red 200,
      // green 60, and blue 220 because only one of the two halves tests true.
      const bool border = x == 0 || y == 0 || x == 15 || y == 15;
      p[0] = border ? 240 : (x < 8 ? 200 : 40), p[1] = border ? 240 : (y < 8 ? 180 : 60);
      p[2] = border ? 240 : ((x < 8) == (y < 8) ? 50 : 220), p[3] = 255;
    }
  }
  return px;
}

// 24 x 24 window image: its nine 8 x 8 cells in colours of their own, a transparent hole in the centre cell.
std::vector<uint8_t> Frame() {
  std::vector<uint8_t> px(24 * 24 * 4);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      uint8_t* p = px.data() + (y * 24 + x) * 4;
      // Pixel (9, 17) lies in cell 2 x 3 + 1 = 7 and gets red 208 and green 80. The last cell, 8,
      // gives 232 and 60, so the values stay within a byte.
      const int cell = (y / 8) * 3 + x / 8;
      p[0] = uint8_t(40 + cell * 24), p[1] = uint8_t(220 - cell * 20), p[2] = uint8_t((x + y) % 8 * 30);
      // The hole is 3 x 3 pixels, 11 to 13 on both axes.
      p[3] = cell == 4 && x % 8 > 2 && x % 8 < 6 && y % 8 > 2 && y % 8 < 6 ? 0 : 255;
    }
  }
  return px;
}

// w and h go into the split fields. The window shows pass their size there, such as 44 x 30, while
// the image shows keep 1 x 1 and stay one cell.
PictureShowArgs At(int32_t x, int32_t y, int32_t w = 1, int32_t h = 1) {
  PictureShowArgs a;
  a.x = x, a.y = y, a.splitX = w, a.splitY = h;
  return a;
}

class PictureSceneTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    // Without a window SetUp ends here. The window is twice the screen size, yet the tests expect
    // a back buffer of 160 x 120, the size set next.
    ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(kWidth * 2, kHeight * 2));
    platform::SetScreenSize(kWidth, kHeight);
    platform::ClearBackBuffer(20, 20, 30);
    gScreenScale = 1, gScreenWidth = kWidth, gScreenHeight = kHeight, gDataVersion = 325;
    // Emptied so that the file names are looked up in this test's folder and not answered by
    // images of an earlier test.
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
    folder_.WriteFile("tile.png", test::EncodePng(Tile(), 16, 16, test::PngLayout::kRgba));
    folder_.WriteFile("frame.png", test::EncodePng(Frame(), 24, 24, test::PngLayout::kRgba));
    // Copied before InitBasicData changes the global; TearDown writes the copy back.
    savedBasicData_ = gBasicData;
    InitBasicData();
    gBasicData.bytes[BYTE_CHARSET] = 8;
    gFontCache = FontCache();
    gFontCache.defaultFontName = platform::FAKE_FIXED_FONT_FACE;  // the same glyphs on every machine
    SetupFonts();
    // Text colour 0 (system database type 12): a warm white.
    gSystemDatabase.types.resize(std::max<size_t>(gSystemDatabase.types.size(), 13));
    // Index 12 needs 13 entries in both lists; the max leaves a longer list at its length.
    gSystemDatabase.definitions.resize(std::max<size_t>(gSystemDatabase.definitions.size(), 13));
    gSystemDatabase.types[12] = test::MakeDatabaseType({1000, 1001, 1002}, 1);
    gSystemDatabase.definitions[12] = test::MakeDatabaseTypeDef("Colours", {"r", "g", "b"}, {"text"});
    // Items 0, 1 and 2 become 255, 225 and 195.
    for (int item = 0; item < 3; ++item) gSystemDatabase.WriteInt(12, 0, item, 255 - item * 30);
  }
  // Pictures, cached images and fonts are dropped while the platform still runs, so PlatformQuit
  // comes last.
  void TearDown() override {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    gFontCache.Clear();
    gBasicData = savedBasicData_;
    platform::PlatformQuit();
  }
  test::TempGameFolder folder_;
  BasicData savedBasicData_;
};

void ShowScene() {
  int32_t n = 0;
  // Raises n before each show, so that no picture replaces an earlier one. Corner and string shows
  // go through other functions and raise n themselves.
  const auto show = [&n](const std::string& name, PictureShowArgs a, bool window = false) {
    ++n;
    ShowPictures(n, n, name, a, window);
  };
  PictureShowArgs a = At(4, 4);
  a.color = PackPictureColor(150, 100, 60);  // red lightened, blue darkened: both passes
  show("tile.png", a);
  // Anchor 1 is the centre: the tile's 16 pixels grow to 24, centred on (48, 14).
  a = At(48, 14), a.anchor = 1, a.angle = 300, a.zoomX = a.zoomY = 150;
  show("tile.png", a);
  // The corners are x, y pairs in the order top left, top right, bottom left, bottom right; here
  // they form a skewed shape.
  a = At(0, 0), a.corners = {64, 4, 92, 8, 66, 30, 96, 36};
  ++n;
  ShowPicturesByCorners(n, n, "tile.png", a);
  show("frame.png", At(100, 4, 44, 30), true);
  // The same window as the show before, with option bit 0x200 added, so the scene holds the frame
  // both ways.
  a = At(100, 40, 44, 30), a.options = 0x200;
  show("frame.png", a, true);
  a = At(4, 40, 20, 14), a.color = PackPictureColor(60, 180, 100);
  show("<SQUARE>", a, true);
  show("<SQUARE>FRAME", At(28, 40, 20, 14), true);
  show("<LINE>", At(52, 40, 20, 14), true);
  show("<CIRCLE>", At(4, 60, 21, 15), true);
  show("<TRI-UP>", At(28, 60, 20, 14), true);
  show("<GRADX-900-009>", At(52, 60, 40, 10), true);
  show("<GRADY-090-900>", At(146, 74, 10, 40), true);
  a = At(4, 84), a.options = 1, a.opacity = 160;  // additive
  show("tile.png", a);
  // Keeps the 8 x 8 pixels from 4 up to 12 on each axis.
  show("<CUT/X4-12/Y4-12>tile.png", At(28, 84));
  a = At(60, 80), a.options = 4;  // inverted source colour
  show("tile.png", a);
  a = At(100, 96), a.angle = 900, a.anchor = 1;
  ++n;
  ShowStringPictures(n, n, "Ab", a);
}

TEST_F(PictureSceneTest, OnePicturePerFeatureMatchesTheReference) {
  ShowScene();
  UpdatePictures();  // the string picture's typewriter shows its text
  DrawPictureBand(0);
  std::vector<uint8_t> drawn;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadBackBuffer(&drawn, &w, &h));
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  const std::string golden = std::string(ZERE_SOURCE_DIR) + "/tests/picture/golden/picture_scene.png";
  // With the variable set, the frame just drawn becomes the reference, and the comparison below
  // runs against that new file.
  if (std::getenv("ZERE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(platform::WritePngFile(golden, drawn.data(), w, h, 9));
  }
  const int reference = platform::LoadImageFile(golden);
  ASSERT_NE(reference, -1) << golden;
  std::vector<uint8_t> want;
  int rw = 0, rh = 0;
  ASSERT_TRUE(platform::ReadImagePixels(reference, &want, &rw, &rh));
  // Equal sizes let one index walk both buffers below.
  ASSERT_EQ(rw, kWidth);
  ASSERT_EQ(rh, kHeight);
  int off = 0, worst = 0;
  for (size_t i = 0; i < drawn.size(); i += 4) {
    int d = 0;
    // Alpha is left out. The casts to int let a difference go below zero before abs, as in 10 -
    // 250 = -240, and d keeps the largest of the three channels.
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(drawn[i + c]) - int(want[i + c])));
    worst = std::max(worst, d);
    // A pixel 6 off still passes; one 7 off counts.
    off += d > 6;
  }
  // 19200 / 200 = 96 pixels may differ. From 97 on the frame is written, ahead of the check whose
  // message names the file.
  if (off > kWidth * kHeight / 200) {
    platform::WritePngFile(std::string(ZERE_BUILD_DIR) + "/picture_scene_drawn.png", drawn.data(), w, h);
  }
  EXPECT_LE(off, kWidth * kHeight / 200) << "pixels more than 6 off the reference (largest difference " << worst
                                         << "); the frame is in " << ZERE_BUILD_DIR << "/picture_scene_drawn.png";
}

// Pixels worked out by hand from the drawing rules beside the reference scene, on the background (20, 20, 30):
// - additive blend (kind 1) of (200, 100, 40) at opacity 160: d + s x 160 / 255;
// - tint 150/100/60 on (100, 100, 40): tints (127, 0, -102); pass 0 alpha at brightness
//   (255, 255, 255 x 153 / 255 = 153), then an additive pass at brightness (127, 0, 0);
// - a 5 x 5 image zoomed 150 at (40, 40): the stretched draw into (40, 40, trunc(47.5), trunc(47.5)) covers
//   pixels 40..46 and leaves 47 to the background.
TEST_F(PictureSceneTest, HandWorkedPixelsOfABlendATintAndAZoomedEdge) {
  const auto solid = [](int size, uint8_t r, uint8_t g, uint8_t b) {
    // The fill of 255 makes the image opaque, as the loop sets only the colours.
    std::vector<uint8_t> px(size_t(size) * size * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b;
    return test::EncodePng(px, size, size, test::PngLayout::kRgba);
  };
  folder_.WriteFile("bright.png", solid(16, 200, 100, 40));
  folder_.WriteFile("solid.png", solid(5, 100, 100, 40));
  PictureShowArgs a = At(4, 4);
  a.options = 1, a.opacity = 160;
  ShowPictures(1, 1, "bright.png", a, false);
  // At 200 percent the 5 pixels cover x 30..39 and y 4..13, clear of the other two pictures, and
  // the sample at (34, 8) lies away from the edges.
  a = At(30, 4);
  a.zoomX = a.zoomY = 200, a.color = PackPictureColor(150, 100, 60);
  ShowPictures(2, 2, "solid.png", a, false);
  a = At(40, 40);
  a.zoomX = a.zoomY = 150;
  ShowPictures(3, 3, "solid.png", a, false);
  UpdatePictures();
  DrawPictureBand(0);
  std::vector<uint8_t> drawn;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadBackBuffer(&drawn, &w, &h));
  ASSERT_EQ(w, kWidth);
  // Dividing by 255.0 keeps the fractions: the additive row comes to about (145.5, 82.7, 55.1) and
  // the tint row to (149.8, 100, 24).
  const struct {
    int x, y;
    double r, g, b;
    const char* what;
  } cases[] = {
      {10, 10, 20 + 200 * 160 / 255.0, 20 + 100 * 160 / 255.0, 30 + 40 * 160 / 255.0, "additive"},
      {34, 8, 100 + 100 * 127 / 255.0, 100, 40 * 153 / 255.0, "tint"},
      {46, 46, 100, 100, 40, "last zoomed pixel"},
      {40, 40, 100, 100, 40, "first zoomed pixel"},
      {47, 43, 20, 20, 30, "right of the zoomed edge"},
      {43, 47, 20, 20, 30, "below the zoomed edge"},
      {39, 43, 20, 20, 30, "left of the picture"},
  };
  for (const auto& c : cases) {
    // Four bytes a pixel, row by row: (10, 10) starts at byte (10 x 160 + 10) x 4 = 6440.
    const uint8_t* p = drawn.data() + (size_t(c.y) * size_t(w) + size_t(c.x)) * 4;
    // The margin of 2 leaves room for rounding to whole bytes in the blend passes.
    EXPECT_NEAR(p[0], c.r, 2.0) << c.what;
    EXPECT_NEAR(p[1], c.g, 2.0) << c.what;
    EXPECT_NEAR(p[2], c.b, 2.0) << c.what;
  }
}

}  // namespace
