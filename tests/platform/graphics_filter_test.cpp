// Filters on small images and the rule-image blend draw, on the OpenGL backend.
#include <functional>
#include <string>
#include <vector>

#include "graphics_gl_fixture.h"
#include "platform/graphics/filter.h"
#include "platform/graphics/draw.h"

namespace {

using test::Near;
using test::Rgba;

// Runs image filters on small images and compares the resulting pixels with values worked out from
// the parameters, then does the same for a draw whose opacity comes from a second image. Filters
// change the image behind the handle in place, so the tests read that image back after the call.
// The rule draw writes to the back buffer instead and is probed there. Failure cases expect a
// result of 0.
class GraphicsFilterTest : public test::GlGraphicsTest {
 protected:
  // Pixels run row by row with four bytes each: in a 4 x 2 image, i = 7 is the last pixel, bytes
  // 28 to 31.
  static Rgba At(const std::vector<uint8_t>& rgba, int i) {
    return Rgba{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
  }
};

TEST_F(GraphicsFilterTest, EachFilterChangesThePixelsByItsParameters) {
  struct Case {
    std::string name;
    Rgba before;
    std::function<int(int)> filter;
    // Alpha stays as it was in every row. Levels map 50..150 to 0..1, so 100 becomes 0.5, or 128;
    // gamma 200 takes the square root, 0.707, or 180. An output range of 100..200 puts 128 at 150.
    // Hue mode 0 adds to the hue and mode 1 sets it, which grey cannot show as it has no
    // saturation. Brightness -128 scales by about a half, while +255 ends at white.
    Rgba after;
  } cases[] = {
      {"hue turned +120", {255, 0, 0, 255}, [](int i) { return platform::FilterHsb(i, 0, 120, 0, 0); }, {0, 255, 0, 255}},
      {"hue turned -120", {255, 0, 0, 255}, [](int i) { return platform::FilterHsb(i, 0, -120, 0, 0); }, {0, 0, 255, 255}},
      {"hue set to 240", {0, 255, 0, 255}, [](int i) { return platform::FilterHsb(i, 1, 240, 0, 0); }, {0, 0, 255, 255}},
      {"hue set on grey", {128, 128, 128, 255}, [](int i) { return platform::FilterHsb(i, 1, 90, 0, 0); }, {128, 128, 128, 255}},
      {"saturation up", {200, 100, 100, 255}, [](int i) { return platform::FilterHsb(i, 0, 0, 255, 0); }, {200, 0, 0, 255}},
      {"saturation to grey", {200, 100, 100, 255}, [](int i) { return platform::FilterHsb(i, 0, 0, -255, 0); }, {200, 200, 200, 255}},
      {"brightness down", {200, 100, 50, 90}, [](int i) { return platform::FilterHsb(i, 0, 0, 0, -128); }, {100, 50, 25, 90}},
      {"brightness up to white", {200, 100, 50, 90}, [](int i) { return platform::FilterHsb(i, 0, 0, 0, 255); }, {255, 255, 255, 90}},
      {"invert", {200, 100, 50, 128}, [](int i) { return platform::FilterInvert(i); }, {55, 155, 205, 128}},
      {"levels input range", {100, 30, 200, 70}, [](int i) { return platform::FilterLevels(i, 50, 150, 100, 0, 255); }, {128, 0, 255, 70}},
      {"levels gamma", {100, 30, 200, 255}, [](int i) { return platform::FilterLevels(i, 50, 150, 200, 0, 255); }, {180, 0, 255, 255}},
      {"levels output range", {255, 0, 128, 255}, [](int i) { return platform::FilterLevels(i, 0, 255, 100, 100, 200); }, {200, 100, 150, 255}},
  };
  for (const Case& c : cases) {
    int image = Solid(3, 2, c.before);
    ASSERT_EQ(c.filter(image), 1) << c.name;
    const std::vector<uint8_t> px = test::ImagePixels(image);
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(Near(At(px, i), c.after)) << c.name << ", pixel " << i;
      EXPECT_NEAR(px[i * 4 + 3], c.after.a, 1) << c.name << ": alpha of pixel " << i;
    }
    platform::DeleteImage(image);
  }
}

TEST_F(GraphicsFilterTest, AFilterOnACellChangesOnlyTheCell) {
  int sheet = Solid(4, 2, {200, 100, 50, 255});
  // The cell covers columns 2 and 3 of the sheet and shares its pixels, so filtering the cell
  // shows up when the sheet is read. Pixel 1 is the nearest neighbour outside it, and pixels 2 and
  // 7 are its first and last.
  int cell = platform::DeriveImage(2, 0, 2, 2, sheet);
  ASSERT_EQ(platform::FilterInvert(cell), 1);
  const std::vector<uint8_t> px = test::ImagePixels(sheet);
  EXPECT_TRUE(Near(At(px, 1), {200, 100, 50, 255})) << "the filter ran past the cell";
  EXPECT_TRUE(Near(At(px, 2), {55, 155, 205, 255}));
  EXPECT_TRUE(Near(At(px, 7), {55, 155, 205, 255}));
}

TEST_F(GraphicsFilterTest, GaussSpreadsAPointAndKeepsColoursOffTransparentPixels) {
  // A white point in the middle of 9 x 9 black: deviation 1 spreads it by the normal curve.
  std::vector<uint8_t> dot = test::SolidPixels(9, 9, {0, 0, 0, 255});
  // Only red, green and blue are raised, as alpha is already 255.
  for (int c = 0; c < 3; ++c) dot[(4 * 9 + 4) * 4 + c] = 255;
  int image = platform::CreateImageFromPixels(dot.data(), 9, 9);
  ASSERT_EQ(platform::FilterGauss(image, 8, 100), 1);
  std::vector<uint8_t> px = test::ImagePixels(image);
  // The normal curve of deviation 1 weighs 0.399 at its middle and 0.242 one pixel away. Across
  // both axes that gives 0.399 * 0.399 * 255 = 41 here, 0.399 * 0.242 * 255 = 25 beside it and
  // 0.242 * 0.242 * 255 = 15 diagonally.
  EXPECT_NEAR(px[(4 * 9 + 4) * 4], 41, 2) << "centre";
  EXPECT_NEAR(px[(4 * 9 + 5) * 4], 25, 2) << "one to the right";
  EXPECT_NEAR(px[(3 * 9 + 5) * 4], 15, 2) << "one diagonally";
  int sum = 0;
  for (int i = 0; i < 81; ++i) sum += px[i * 4];
  // The image's edge is four deviations from the point, so almost nothing is lost there; the
  // tolerance of 12 takes up the rounding of 81 pixels.
  EXPECT_NEAR(sum, 255, 12) << "the blur must keep the total";
  EXPECT_EQ(platform::FilterGauss(image, 16, 0), 1);
  EXPECT_EQ(test::ImagePixels(image), px) << "strength 0 changes nothing";

  // Transparent black beside opaque red: the blur thins the alpha but brings in no black.
  std::vector<uint8_t> half = test::SolidPixels(8, 1, {0, 0, 0, 0});
  for (int x = 4; x < 8; ++x) half[x * 4] = 255, half[x * 4 + 3] = 255;
  int edge = platform::CreateImageFromPixels(half.data(), 8, 1);
  ASSERT_EQ(platform::FilterGauss(edge, 32, 200), 1);
  px = test::ImagePixels(edge);
  // Averaging colour without regard to alpha would pull this red towards the black stored in the
  // transparent pixels. Alpha is judged by the two checks below: it falls here and rises on the
  // transparent side.
  EXPECT_TRUE(Near(At(px, 4), {255, 0, 0, 0})) << "colour next to transparent pixels";
  EXPECT_LT(px[4 * 4 + 3], 230);
  EXPECT_GT(px[3 * 4 + 3], 25);
}

TEST_F(GraphicsFilterTest, BadParametersAndHandlesFail) {
  int image = Solid(2, 2, {1, 2, 3, 255});
  // Each call from here on breaks one argument and keeps the others usable, so a result of 0
  // points to that argument.
  EXPECT_EQ(platform::FilterGauss(image, 10, 100), 0) << "only widths 8, 16 and 32";
  EXPECT_EQ(platform::FilterGauss(image, 8, -1), 0);
  EXPECT_EQ(platform::FilterHsb(image, 2, 0, 0, 0), 0);
  EXPECT_EQ(platform::FilterLevels(image, 0, 255, 0, 0, 255), 0) << "gamma 0";
  EXPECT_EQ(platform::FilterInvert(9999), 0);
  EXPECT_EQ(platform::DrawImageWithRule(0, 0, image, 9999, 0, 1, true), 0) << "missing rule image";
  EXPECT_TRUE(Near(Pixel(0, 0), {0, 0, 0, 255})) << "a failed rule draw drew";
}

TEST_F(GraphicsFilterTest, RuleBlendShowsPixelsWhoseRuleValueLiesAboveTheBorder) {
  // Rule values 16, 48, ... 240 from left to right, over a white image of the same size.
  std::vector<uint8_t> rule = test::SolidPixels(8, 1, {0, 0, 0, 255});
  for (int x = 0; x < 8; ++x) rule[x * 4] = uint8_t(x * 32 + 16);
  int ruleImage = platform::CreateImageFromPixels(rule.data(), 8, 1);
  int white = Solid(8, 1, {255, 255, 255, 255});
  struct Case {
    int border, range;
    // With border 128 and range 64 the opacity climbs from rule value 96 to 160: 112 is a quarter
    // of the way and shows 63, 144 is three quarters and shows 191. Range 1 makes it a hard step
    // between 112 and 144. Border 0 shows the whole image and border 255 none of it, even with the
    // widest range.
    int shown[8];  // expected grey level of each pixel
  } cases[] = {
      {0, 255, {255, 255, 255, 255, 255, 255, 255, 255}},
      {255, 255, {0, 0, 0, 0, 0, 0, 0, 0}},
      {128, 1, {0, 0, 0, 0, 255, 255, 255, 255}},
      {128, 64, {0, 0, 0, 63, 191, 255, 255, 255}},
  };
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  for (const Case& c : cases) {
    // White over black makes the grey level read back equal to the opacity times 255.
    platform::ClearBackBuffer(0, 0, 0);
    // The rule image lines up with the drawn image, not with the screen: screen column 2 + x uses
    // rule pixel x.
    ASSERT_EQ(platform::DrawImageWithRule(2, 3, white, ruleImage, c.border, c.range, true), 1);
    for (int x = 0; x < 8; ++x) {
      const uint8_t g = uint8_t(c.shown[x]);
      EXPECT_TRUE(Near(Pixel(2 + x, 3), {g, g, g, 255}, 3)) << "border " << c.border << " range " << c.range << " x " << x;
    }
  }
}

}  // namespace
