// The image cache over the OpenGL backend with a real PNG: cells show the right part of the image, and a
// reload in place after a device reset shows the file's new pixels through the same cell handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/image_cache.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "support/hidden_window.h"

namespace {

class ImageCacheGlTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(64, 48));
    savedDataPath_ = gDataPath;
    gDataPath = game_.PathOf("Data/");
    game_.MakeFolder("Data");
  }
  void TearDown() override {
    gImageCache.Clear();
    gDataPath = savedDataPath_;
    platform::PlatformQuit();
  }
  // A 4 x 2 PNG: each pixel's red is 10 x column + 100 x row, green the `green` argument.
  void WritePng(uint8_t green) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), {uint8_t(10 * x + 100 * y), green, 0, 255});
    }
    ASSERT_TRUE(platform::WritePngFile(game_.PathOf("Data/tiles.png"), rgba.data(), 4, 2));
  }
  static std::vector<uint8_t> Pixels(int image) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(platform::ReadImagePixels(image, &rgba, &w, &h));
    return rgba;
  }

  test::TempGameFolder game_;
  std::string savedDataPath_;
};

TEST_F(ImageCacheGlTest, CellsShowTheirPartAndFollowAReloadInPlace) {
  WritePng(50);
  ASSERT_TRUE(gImageCache.Load(2, 2, 0, "tiles.png"));
  const int cell = gImageCache.Cell(0, 1, 1);  // pixels (2..3, 1)
  std::vector<uint8_t> before = Pixels(cell);
  ASSERT_EQ(before.size(), 8u);
  EXPECT_EQ(before[0], 120);
  EXPECT_EQ(before[4], 130);
  EXPECT_EQ(before[1], 50);
  WritePng(200);
  EXPECT_TRUE(gImageCache.ReloadAll(0));
  EXPECT_EQ(gImageCache.Cell(0, 1, 1), cell);
  std::vector<uint8_t> after = Pixels(cell);
  ASSERT_EQ(after.size(), 8u);
  EXPECT_EQ(after[0], 120);
  EXPECT_EQ(after[1], 200) << "the derived cell shows the reloaded pixels";
}

}  // namespace
