// Panorama and fog: the scroll arithmetic in eighths of a pixel, the by-name setting texts, the wrapped
// rectangles a layer is drawn in, and the settings that change or keep the image.

#include "map/backdrop_layer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "draw_fixture.h"
#include "files/image_cache.h"
#include "platform/graphics/blend.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"

namespace {

// The image width in eighths of a pixel, 5120, where horizontal offsets wrap.
constexpr int32_t W8 = 640 * 8;

// Signed change of an offset that wraps at w8, in -w8/2 .. w8/2.
int32_t Step(int32_t before, int32_t after, int32_t w8) {
  // Adding w8 before the second % makes a negative difference positive. From 5118 to 4, -5114
  // becomes 6; from 2 to 5119 the result is 5117, more than half, and so -3.
  int32_t d = ((after - before) % w8 + w8) % w8;
  return d > w8 / 2 ? d - w8 : d;
}

class BackdropLayerTest : public test::MapDrawTest {
 protected:
  BackdropLayerTest() { WriteCellImage("far.png", 640, 480, 640, 480); }
  // An image number of -2 means that the image is taken by its file name instead of from a
  // database entry.
  static void ShowByName(bool fog, const std::string& text) {
    (fog ? gSystem.fogImage : gSystem.panoramaImage) = -2;
    (fog ? gSystem.fogFile : gSystem.panoramaFile) = text;
  }
};

// Per frame the offset gains the scroll and loses the map's movement divided by the parallax. 64
// quarter pixels are 128 eighths, and a parallax of 2 leaves 64. A parallax of 0 must not reach
// that division. The fog divides in integers, so 3 / 2 is 1 and 1 / 2 is 0: slow fog stands still
// at that frame step.
TEST_F(BackdropLayerTest, ScrollAdvancesBySpeedFrameStepAndParallax) {
  const struct {
    bool fog;
    int32_t speed, frameStep, parallax, originMove, step;
  } cases[] = {
      {false, 3, 2, 0, 0, 6},    // the panorama multiplies by the frame step
      {true, 3, 2, 0, 0, 1},     // the fog divides
      {true, 1, 2, 0, 0, 0},
      {false, 0, 1, 2, 64, -64},  // 64 quarter pixels right: 8 pixels left
      {true, 0, 1, 2, 64, -64},
      {false, 2, 1, 1, 4, -6},    // one to one: 1 pixel of origin is 8 eighths, less 2 of scroll
      {false, -3, 1, 0, 0, -3},
  };
  for (const auto& c : cases) {
    gFrameStep = c.frameStep;
    gMap.displayX = 0;
    ShowByName(c.fog, "far.png");
    (c.fog ? gSystem.fogScrollX : gSystem.panoramaScrollX) = c.speed;
    (c.fog ? gSystem.fogSetting : gSystem.panoramaSetting) = c.parallax;
    BackdropLayer layer;
    c.fog ? layer.ChangeFog() : layer.ChangePanorama();
    const auto& offset = c.fog ? layer.pairB : layer.pairA;
    for (int frame = 0; frame < 4; ++frame) {
      // The offset can wrap between two frames, so the change is measured with Step, not by plain
      // subtraction.
      const int32_t before = offset[0];
      gMap.displayX += c.originMove;
      c.fog ? layer.UpdateFogScroll() : layer.UpdatePanoramaScroll();
      EXPECT_EQ(Step(before, offset[0], W8), c.step) << "speed " << c.speed << " fog " << c.fog;
      EXPECT_GE(offset[0], 0) << "drawn offsets stay inside the image";
      EXPECT_LT(offset[0], W8);
      EXPECT_GE(offset[1], 0);
    }
  }
}

// The text holds the file name, X speed, Y speed and parallax, one per line, with CR LF or LF
// between them. The settings start at 11, 11 and 12, so a kept value can be told from one that was
// read: a name followed by 9 gives 9, 11, 12. The name alone goes back into panoramaFile, and the
// image number becomes -2, or -1 for an empty text.
TEST_F(BackdropLayerTest, SettingTextGivesFileSpeedsAndParallax) {
  const struct {
    std::string text, file;
    int32_t speedX, speedY, parallax, number;
  } cases[] = {
      {"far.png\r\n2\r\n0\r\n1", "far.png", 2, 0, 1, -2},
      {"far.png\n-4\n7\n5000", "far.png", -4, 7, 999, -2},  // the divisor is clamped
      {"far.png\n9", "far.png", 9, 11, 12, -2},             // missing lines keep their settings
      {"far.png", "far.png", 11, 11, 12, -2},
      {"", "", 11, 11, 12, -1},
  };
  for (const auto& c : cases) {
    gSystem.panoramaScrollX = gSystem.panoramaScrollY = 11;
    gSystem.panoramaSetting = 12;
    gSystem.panoramaImage = 5;
    gSystem.panoramaFile = c.text;
    BackdropLayer layer;
    layer.shownNumber = 5;
    gSceneController.panoramaChanged = 1;
    layer.ApplyPanoramaText();
    EXPECT_EQ(gSceneController.panoramaChanged, 0);
    EXPECT_EQ(gSystem.panoramaFile, c.file) << c.text;
    EXPECT_EQ(gSystem.panoramaScrollX, c.speedX) << c.text;
    EXPECT_EQ(gSystem.panoramaScrollY, c.speedY) << c.text;
    EXPECT_EQ(gSystem.panoramaSetting, c.parallax) << c.text;
    EXPECT_EQ(gSystem.panoramaImage, c.number) << c.text;
  }
  // A leading space is skipped, reading stops at the first character that is no digit, and a text
  // without digits gives 0.
  EXPECT_EQ(LeadingInteger("12abc"), 12);
  EXPECT_EQ(LeadingInteger(" -3"), -3);
  EXPECT_EQ(LeadingInteger("x"), 0);
}

// 83 eighths are 10 whole pixels and 40 are 5, so the image starts at (10, 5). What runs off the
// right and bottom edges comes in at the left and top. 630 x 475, 10 x 5, 10 x 475 and 630 x 5
// together cover the 640 x 480 screen once, without overlap.
TEST_F(BackdropLayerTest, LayerIsDrawnWrappedInFourRectangles) {
  ShowByName(false, "far.png");
  BackdropLayer layer;
  layer.ChangePanorama();
  // Set after ChangePanorama, because taking up an image resets the offsets to 0.
  layer.pairA = {10 * 8 + 3, 5 * 8};  // eighths below a pixel are dropped
  ClearDraws();
  layer.DrawPanorama();
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 4u);
  // Each row is target X and Y, source X and Y, width, height, and the transparency flag, which is
  // 0 for the panorama.
  const std::vector<double> want[4] = {{10, 5, 0, 0, 630, 475, 0},
                                       {0, 0, 630, 475, 10, 5, 0},
                                       {0, 5, 630, 0, 10, 475, 0},
                                       {10, 0, 0, 475, 630, 5, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(draws[i].call, "DrawImageRect");
    EXPECT_EQ(draws[i].args, want[i]) << "rectangle " << i;
    EXPECT_EQ(draws[i].state.blendMode, platform::BLEND_NONE);
  }
}

// Modes -1 and 0 blend by alpha, and 7 ends up as multiply like 3. Opacity is held between 0 and
// 255, so 300 becomes 255 and -5 becomes 0. ChangeFog is not called here: DrawFog takes up the
// image by itself.
TEST_F(BackdropLayerTest, FogBlendsByItsModeWithOpacityClamped) {
  const struct {
    int32_t mode, opacity, kitMode, param;
  } cases[] = {{-1, 128, platform::BLEND_ALPHA, 128},    {0, 300, platform::BLEND_ALPHA, 255},
               {1, 10, platform::BLEND_ADD, 10},         {2, -5, platform::BLEND_SUBTRACT, 0},
               {3, 200, platform::BLEND_MULTIPLY, 200},  {7, 200, platform::BLEND_MULTIPLY, 200}};
  for (const auto& c : cases) {
    ShowByName(true, "far.png");
    gSystem.fogBlendMode = c.mode, gSystem.fogOpacity = c.opacity;
    BackdropLayer layer;
    ClearDraws();
    layer.DrawFog();
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].state.blendMode, c.kitMode) << "mode " << c.mode;
    EXPECT_EQ(draws[0].state.blendParam, c.param) << "mode " << c.mode;
    EXPECT_EQ(draws[0].args.back(), 1) << "the fog keeps its transparency";
  }
}

// The items of type 13 are file name, X speed, Y speed and parallax. The draw takes up an image
// when panoramaImage differs from shownNumber; doing so on each draw would put the scroll back to
// 0 every frame.
TEST_F(BackdropLayerTest, NumberedImageComesFromTheSystemDatabaseAndChangesOnlyWhenTheNumberDoes) {
  gSystemDatabase.types.assign(14, DatabaseType());
  gSystemDatabase.types[13] = test::MakeDatabaseType({2000, 1000, 1001, 1002}, 2);
  gSystemDatabase.WriteString(13, 1, 0, "far.png");
  gSystemDatabase.WriteInt(13, 1, 1, 3);
  gSystemDatabase.WriteInt(13, 1, 2, -1);
  gSystemDatabase.WriteInt(13, 1, 3, 2);
  gSystem.panoramaImage = 1;
  BackdropLayer layer;
  layer.DrawPanorama();
  EXPECT_EQ(layer.shownNumber, 1);
  EXPECT_EQ(gSystem.panoramaFile, "far.png");
  EXPECT_EQ(gSystem.panoramaScrollX, 3);
  EXPECT_EQ(gSystem.panoramaScrollY, -1);
  EXPECT_EQ(gSystem.panoramaSetting, 2);
  for (int i = 0; i < 5; ++i) layer.UpdatePanoramaScroll();
  const auto scrolled = layer.pairA;
  layer.DrawPanorama();
  EXPECT_EQ(layer.pairA, scrolled) << "the same number keeps the scroll";
  test::RuntimeErrorCapture errors;
  gSystem.panoramaImage = 0;  // an entry without a file name: no image, no report
  layer.DrawPanorama();
  EXPECT_EQ(layer.imageSlot, -1);
  EXPECT_EQ(layer.pairA, (std::array<int32_t, 2>{0, 0})) << "a change resets the scroll";
  ShowByName(false, "nothing.png");
  layer.DrawPanorama();
  ASSERT_FALSE(errors.Reports().empty());
  EXPECT_EQ(errors.Reports().back().line2, "nothing.png");
  EXPECT_EQ(gSystem.panoramaFile, "") << "a missing image clears the file name";
}

// A cached name does not mean that there is an image: after the reload the entry is empty, yet
// Load still returns true. The draw has to notice this, report it and set imageSlot to -1, and the
// second draw must then stay silent.
TEST_F(BackdropLayerTest, ImageGoneFromAReloadIsMissingNotDrawnAndReportedOnce) {
  for (const bool fog : {false, true}) {
    // The round before deleted the file and left an emptied cache entry, so both are renewed for
    // the fog.
    WriteCellImage("far.png", 640, 480, 640, 480);
    gImageCache.Clear();
    ShowByName(fog, "far.png");
    BackdropLayer layer;
    auto draw = [&] { fog ? layer.DrawFog() : layer.DrawPanorama(); };
    draw();
    ASSERT_NE(layer.imageSlot, -1);
    std::remove(folder_.PathOf("Data/far.png").c_str());
    test::RuntimeErrorCapture errors;
    gImageCache.ReloadAll(1);  // the file is gone: its entry is emptied, the name still cached
    ASSERT_TRUE(gImageCache.Load(0, 0, 0, "far.png"));
    // Drops whatever the reload and the Load above reported, so the count below belongs to the two
    // draws.
    errors.Clear();
    ClearDraws();
    draw();
    draw();
    EXPECT_TRUE(Draws().empty()) << "fog " << fog;
    ASSERT_EQ(errors.Reports().size(), 1u) << "fog " << fog;
    EXPECT_EQ(errors.Reports()[0].line2, "far.png");
    EXPECT_EQ(layer.imageSlot, -1);
  }
}

// 320 x 480 is high enough but too narrow, so one short side is enough for the report. It is a
// warning only: the image stays loaded and is drawn.
TEST_F(BackdropLayerTest, ByNameImageSmallerThanTheScreenIsReportedAndStaysLoaded) {
  const test::FirstLanguageReports japanese;
  WriteCellImage("small.png", 320, 480, 320, 480);
  const struct {
    bool fog;
    std::string file, line1;
  } cases[] = {
      {false, "small.png",
       "変更された遠景画像が、１画面以上のサイズになっていません！ > 横320 縦480 (必須 640x480以上)"},
      {true, "small.png",
       "変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横320 縦480 (必須 640x480以上)"},
      {false, "far.png", ""},  // a whole screen: no report
  };
  for (const auto& c : cases) {
    test::RuntimeErrorCapture errors;
    BackdropLayer layer;
    // The number already matches the -2 set by ShowByName, so the changed flag is what makes the
    // layer take up the new name.
    layer.shownNumber = -2;
    ShowByName(c.fog, c.file);
    (c.fog ? gSceneController.fogChanged : gSceneController.panoramaChanged) = 1;
    ClearDraws();
    c.fog ? layer.DrawFog() : layer.DrawPanorama();
    EXPECT_NE(layer.imageSlot, -1) << c.file;
    EXPECT_FALSE(Draws().empty()) << "the image is drawn all the same: " << c.file;
    if (c.line1.empty()) {
      EXPECT_TRUE(errors.Reports().empty());
      continue;
    }
    ASSERT_EQ(errors.Reports().size(), 1u) << c.file;
    EXPECT_EQ(errors.Reports()[0].line1, c.line1);
    EXPECT_EQ(errors.Reports()[0].line2, "small.png");
    EXPECT_EQ(errors.Reports()[0].line3,
              "このままでは正常に表示されません、画像のサイズを１画面分に増やしてください");
  }
}

// Off 100 percent the wrapped parts are stretched, and an offset of 4 to 7 eighths is first raised to 8: one
// pixel then wraps, which gives a second part.
TEST_F(BackdropLayerTest, ZoomedDrawRaisesAnOffsetUnderOnePixelToOne) {
  // The vertical offset is 0, so there is no second row of parts. Offset 5 shows the difference:
  // at 100 percent it drops to 0 pixels and one part, at 50 it is raised to 8 and gives two.
  // Offset 3 stays under the limit and gives one even when zoomed.
  const struct {
    int32_t zoom, offsetX;
    size_t parts;
    const char* call;
  } cases[] = {{100, 5, 1, "DrawImageRect"},  {200, 3, 1, "DrawImageQuads"}, {200, 4, 2, "DrawImageQuads"},
               {200, 7, 2, "DrawImageQuads"}, {50, 5, 2, "DrawImageQuads"},  {200, 16, 2, "DrawImageQuads"}};
  for (const auto& c : cases) {
    gMap.zoom = c.zoom;
    ShowByName(false, "far.png");
    BackdropLayer layer;
    layer.ChangePanorama();
    layer.pairA = {c.offsetX, 0};
    ClearDraws();
    layer.DrawPanorama();
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), c.parts) << "zoom " << c.zoom << " offset " << c.offsetX;
    for (const auto& d : draws) EXPECT_EQ(d.call, c.call);
  }
}

// The zoom and the pan centre hold any int that the pan/zoom command or a save gave them: the unscaled test
// (zoom x scale = 100) and the corners X x s + (X - pan) x (zoom - 100) x s / 100 are worked out beyond the
// int range, and a zoomed layer at offset 0 is one stretched part.
TEST_F(BackdropLayerTest, ZoomAndPanCentreOfAnySizeDrawOneStretchedPart) {
  // In 32 bits (2^31 - 1) x 2 would wrap to -2, and 0 - -2^31 is 2^31, one more than an int can
  // hold.
  const struct {
    int32_t zoom, pan, scale;
  } cases[] = {
      {INT32_MAX, 0, 2},    // (2^31 - 1) x 2
      {INT32_MIN, 0, 1},    // -2^31 - 100
      {200, INT32_MIN, 1},  // 0 - -2^31
      {INT32_MIN, INT32_MAX, 2},
  };
  for (const auto& c : cases) {
    gScreenScale = c.scale;
    gMap.zoom = c.zoom;
    gMap.panX = gMap.panY = c.pan;
    ShowByName(false, "far.png");
    BackdropLayer layer;
    layer.ChangePanorama();
    // At offset 0 nothing wraps, so a second part could come only from a wrong corner or zoom
    // calculation.
    layer.pairA = {0, 0};
    ClearDraws();
    layer.DrawPanorama();
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << "zoom " << c.zoom << " pan " << c.pan << " scale " << c.scale;
    EXPECT_EQ(draws[0].call, "DrawImageQuads");
  }
  // The scale is a global that the loop changed, so it goes back to 1 for the tests that follow.
  gScreenScale = 1;
}

}  // namespace
