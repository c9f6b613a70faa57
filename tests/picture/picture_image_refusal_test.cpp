// Picture images that cannot be made: a damaged file, or a picture whose memory is refused, fails its load
// with the load error and the memory suspicion, and the game goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/movie_writer.h"
#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "messages/translate.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"
#include "picture/picture_list.h"
#include "platform/graphics/recording.h"
#include "platform/movie/movie.h"
#include "state/startup_globals.h"
#include "support/allocation_limit.h"
#include "support/damaged_images.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

class PictureImageRefusalTest : public test::FreshGameTest {
 protected:
  PictureImageRefusalTest() {
    platform::UseRecordingGraphics(64, 48);
    gLanguage = 0;  // the reports' own texts
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
    folder_.WriteFile("small.png",
                      test::EncodePng(std::vector<uint8_t>(8 * 8 * 4, 200), 8, 8, test::PngLayout::kRgba));
  }
  ~PictureImageRefusalTest() override {
    platform::DeleteAllMovies();
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }

  // The one report of a file that was read but made no image.
  void ExpectRefusedWithTheMemoryMessage(const std::string& name) {
    ASSERT_EQ(errors_.Reports().size(), 1u) << name;
    EXPECT_EQ(errors_.Reports()[0].line1, "【ピクチャ表示】ファイル読み込みエラー") << name;
    EXPECT_EQ(errors_.Reports()[0].line2,
              folder_.PathOf(name) + " を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。")
        << name;
    EXPECT_TRUE(gPictureImageCache.names.empty()) << name << " left a cache entry";
    errors_.Clear();
  }

  // The game goes on: another picture loads.
  void ExpectTheNextPictureLoads() {
    Zere_Picture next;
    EXPECT_TRUE(LoadPictureImage(next, 1, 1, "small.png"));
    EXPECT_TRUE(errors_.Reports().empty());
  }

  test::TempGameFolder folder_;
  test::RuntimeErrorCapture errors_;
};

TEST_F(PictureImageRefusalTest, DamagedImagesAreRefusedNotMadeUp) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"claims_more.jpg", test::JpegClaiming(8192, 8192)},
      {"strips_cut.tif", test::TiffCutAfterBlocks(256, 256, {.rowsPerStrip = 16}, 1)},
      {"tiles_cut.tif", test::TiffCutAfterBlocks(256, 256, {.tileSide = 16}, 1)},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.file.empty()) << c.name << " was not written";
    folder_.WriteFile(c.name, c.file);
    Zere_Picture p;
    EXPECT_FALSE(LoadPictureImage(p, 1, 1, c.name)) << c.name << " was shown";
    ExpectRefusedWithTheMemoryMessage(c.name);
  }
  ExpectTheNextPictureLoads();
}

// Pictures of 4 MB (a tiny 1-bit PNG of 8192 x 8192 pixels makes 256 MB) and a movie's first frame of 1.2 MB,
// with single allocations above 1 MB refused.
TEST_F(PictureImageRefusalTest, APictureWhoseMemoryIsRefusedFailsWithTheMemoryMessage) {
  test::MovieClipSpec movie;
  movie.width = 640, movie.height = 480, movie.frames = 1;
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {{"large.png", test::EncodeBlackBitPng(8192, 8192)}, {"large.ogv", test::EncodeTheoraClip(movie)}};
  for (const auto& c : cases) {
    folder_.WriteFile(c.name, c.file);
    {
      test::AllocationLimit limit(size_t(1) << 20);
      Zere_Picture p;
      bool loaded = true;
      EXPECT_NO_THROW(loaded = LoadPictureImage(p, 1, 1, c.name)) << c.name;
      EXPECT_FALSE(loaded) << c.name;
      EXPECT_GT(limit.Refused(), 0u) << c.name << ": no allocation was refused";
    }
    ExpectRefusedWithTheMemoryMessage(c.name);
  }
  ExpectTheNextPictureLoads();
}

}  // namespace
