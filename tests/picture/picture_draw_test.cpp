// Drawing pictures on the recording backend: bands, geometry by anchor, zoom, move and kind, the draw state of
// each pass, the screen tone of negative pictures, rotation by data version, scroll link and loop wrap.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "picture/mask_screen.h"
#include "picture/picture_context.h"
#include "picture/picture_draw_fixture.h"
#include "picture/picture_list.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/mask.h"
#include "platform/graphics/recording.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace {

using platform::RecordedCall;
using PictureDrawTest = test::PictureDrawFixture;

// Bands split the numbers at -100000, 0 and 100000: -100000 still belongs to band -2, 0 to band 0
// and 100000 to band 1, while band 2 finds nothing here. With one cell each, a picture's image
// handle is 100 x number + 1, so the handles tell which pictures were drawn and in what order.
TEST_F(PictureDrawTest, EachBandDrawsItsNumbersInOrder) {
  gPictures = PictureList();
  for (int32_t n : {-100001, -100000, -99999, -1, 0, 99999, 100000, 2000000}) gPictures.pictures.push_back(Picture(n, 1));
  gPictures.Reindex();
  const struct {
    int band;
    std::vector<int> images;
  } cases[] = {{-2, {-10000100 + 1, -10000000 + 1}},
               {-1, {-9999900 + 1, -100 + 1}},
               {0, {1, 9999900 + 1}},
               {1, {10000000 + 1, 200000000 + 1}},
               {2, {}}};
  for (const auto& c : cases) {
    platform::ClearRecordedGraphicsCalls();
    DrawPictureBand(c.band);
    std::vector<int> images;
    for (const RecordedCall& call : Draws()) images.push_back(call.image);
    EXPECT_EQ(images, c.images) << "band " << c.band;
  }
}

TEST_F(PictureDrawTest, AnchorsPlaceTheZoomedRectangle) {
  // 64 x 32 cell at (100, 100), zoom 200 x 50: the zoomed size is 128 x 16.
  const struct {
    // The anchor names the point of the zoomed rectangle that lies at (100, 100): 0 top left, 1
    // centre, 2 bottom left, 3 top right, 4 bottom right, 5 top centre, 6 bottom centre. For the
    // centre that is 100 - 128 / 2 = 36 and 100 - 16 / 2 = 92. The unlisted 9 is placed like 0.
    int16_t anchor;
    std::vector<double> rect;
  } cases[] = {{0, {100, 100, 228, 116}}, {1, {36, 92, 164, 108}}, {2, {100, 84, 228, 100}},
               {3, {-28, 100, 100, 116}}, {4, {-28, 84, 100, 100}}, {5, {36, 100, 164, 116}},
               {6, {36, 84, 164, 100}},   {9, {100, 100, 228, 116}}};
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    // Start and target values are set alike, so the result does not depend on how far a move has
    // come.
    p.anchor = p.startAnchor = c.anchor;
    p.zoomX = p.startZoomX = 200, p.zoomY = p.startZoomY = 50;
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u) << "anchor " << c.anchor;
    EXPECT_EQ(draws[0].name, "DrawStretched");
    EXPECT_EQ(Args(draws[0], 4), c.rect) << "anchor " << c.anchor;
    EXPECT_EQ(std::vector<double>({p.drawnLeft, p.drawnTop, p.drawnRight, p.drawnBottom}), c.rect);
  }
}

TEST_F(PictureDrawTest, AMoveHalfwayDrawsTheValuesReachedSoFar) {
  Zere_Picture p = Picture(1);
  p.x = 200, p.startX = 100, p.zoomX = 200, p.startZoomX = 100, p.opacity = 255, p.startOpacity = 0;
  // framesLeft counts down, so 10 of 40 means three quarters of the way: a value is the target
  // plus (start - target) x framesLeft / totalFrames.
  p.framesLeft = 10, p.totalFrames = 40;
  const auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 1u);
  // left 200 + (100 - 200) x 10 / 40 = 175; zoom 175 % of 64 = 112; opacity 255 - 2550 / 40 (truncated) = 192.
  EXPECT_EQ(Args(draws[0], 4), (std::vector<double>{175, 100, 287, 132}));
  EXPECT_EQ(draws[0].state.blendMode, 1);
  // The truncation acts on the part taken off, 63.75 to 63, which gives 192; truncating the final
  // 191.25 would give 191.
  EXPECT_EQ(draws[0].state.blendParam, 192);
  EXPECT_EQ(p.drawnOpacity, 192);
}

TEST_F(PictureDrawTest, AnErasingPictureFadesAtItsTargetPlace) {
  Zere_Picture p = Picture(1);
  p.x = 300, p.startX = 100, p.opacity = 200, p.startOpacity = 200;
  // An ordinary move would stand at 300 + (100 - 300) x 15 / 30 = 200 here. Erasing drops the
  // move, and the draw itself writes the target into startX; the remaining frames only scale the
  // opacity.
  p.erasing = 1, p.framesLeft = 15, p.totalFrames = 30;
  const auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[0], 300) << "the geometry holds at the target";
  EXPECT_EQ(p.startX, 300);
  EXPECT_EQ(draws[0].state.blendParam, 100) << "200 x 15 / 30";
  // The fade scales the opacity with its offset: (200 - 80) x 15 / 30.
  p.angleOpacityOffsetActive = 1;
  // The same picture is drawn again at 15 of 30 frames, since drawing does not count the frames
  // down.
  p.opacityOffsetTarget = p.opacityOffsetStart = -80;
  const auto offset = DrawAlone(p);
  ASSERT_EQ(offset.size(), 1u);
  EXPECT_EQ(offset[0].state.blendParam, 60);
  EXPECT_EQ(p.drawnOpacity, 60);
}

// Patterns count the four cells from 1, and the cell handles are 101 to 104. 0 hides the picture,
// a pattern past the end takes the last cell, and so does a negative one, down to INT32_MIN.
TEST_F(PictureDrawTest, PatternsChooseTheCellOrNothing) {
  const struct {
    int32_t pattern;
    int image;  // -1 nothing drawn
  } cases[] = {{0, -1}, {1, 101}, {2, 102}, {4, 104}, {9, 104}, {-1, 104}, {INT32_MIN, 104}};
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    p.pattern = c.pattern;
    const auto draws = DrawAlone(p);
    EXPECT_EQ(draws.empty() ? -1 : draws[0].image, c.image) << "pattern " << c.pattern;
  }
  Zere_Picture none = Picture(1, 0);
  EXPECT_TRUE(DrawAlone(none).empty()) << "a picture without cells";
}

// Draw(0) works out the geometry without drawing, so the drawn rectangle can be read even for
// pattern 0: 40 + 64 = 104 and 100 + 32 = 132.
TEST_F(PictureDrawTest, DrawFlagZeroStoresTheRectangleEvenWhenNothingIsDrawn) {
  Zere_Picture p = Picture(1);
  p.pattern = 0, p.x = p.startX = 40;
  platform::ClearRecordedGraphicsCalls();
  p.Draw(0);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(std::vector<double>({p.drawnLeft, p.drawnTop, p.drawnRight, p.drawnBottom}),
            (std::vector<double>{40, 100, 104, 132}));
}

TEST_F(PictureDrawTest, TintDarkensThroughBrightnessAndLightensThroughAnAdditivePass) {
  const struct {
    int32_t r, g, b;
    // Pass 0 can only darken: a channel is 255 + tint held to 0 to 255, so -100 gives 155 and -300
    // gives 0. Pass 1 adds the positive tints, capped at 255, and exists only when some channel is
    // above 0; a channel with a negative tint adds 0 there.
    std::vector<int> pass0, pass1;  // brightness; pass1 empty when there is none
  } cases[] = {{127, 0, 0, {255, 255, 255}, {127, 0, 0}},  // +50 % red: (50 x 2.55) truncated
               {0, -100, 0, {255, 155, 255}, {}},
               {-300, 0, 0, {0, 255, 255}, {}},
               {300, -255, 20, {255, 0, 255}, {255, 0, 20}}};
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    p.tintR = p.startTintR = c.r, p.tintG = p.startTintG = c.g, p.tintB = p.startTintB = c.b;
    // A kind other than alpha shows that only the first pass follows the picture's blend kind; the
    // lightening pass is additive even for a subtractive picture.
    p.blend = 2;
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), c.pass1.empty() ? 1u : 2u) << c.r << " " << c.g << " " << c.b;
    const auto& s0 = draws[0].state;
    EXPECT_EQ(std::vector<int>({s0.red, s0.green, s0.blue}), c.pass0);
    EXPECT_EQ(s0.blendMode, 3) << "kind 2 is subtractive";
    if (c.pass1.empty()) continue;
    const auto& s1 = draws[1].state;
    EXPECT_EQ(std::vector<int>({s1.red, s1.green, s1.blue}), c.pass1);
    EXPECT_EQ(s1.blendMode, 2);
    EXPECT_EQ(s1.blendParam, 255);
  }
}

TEST_F(PictureDrawTest, BlendKindsMapToPlatformModesAndOthersDrawAsAlpha) {
  // Indexed by blend kind 0 to 4. The loop goes one below and well beyond that range, where mode
  // 1, the one for kind 0, is expected.
  const int modes[] = {1, 2, 3, 11, 10};
  for (int32_t kind = -1; kind <= 15; ++kind) {
    Zere_Picture p = Picture(1);
    p.blend = kind, p.opacity = p.startOpacity = 300;
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.blendMode, kind >= 0 && kind <= 4 ? modes[kind] : 1) << "kind " << kind;
    EXPECT_EQ(draws[0].state.blendParam, 255) << "opacity clamps to 255";
  }
  platform::ClearRecordedGraphicsCalls();
  Zere_Picture p = Picture(1);
  p.Draw(1);
  // Starting from -1 shows that the 0 below was really read from the backend.
  int mode = -1, param = -1;
  platform::GetBlendMode(&mode, &param);
  EXPECT_EQ(mode, 0) << "the state is left at no blending";
}

TEST_F(PictureDrawTest, NegativePicturesTakeTheScreenToneFromDataVersion306) {
  // The red tone darkens to 255 - 55 = 200. The blue tone of 20 lightens nothing: it stays at 255
  // and adds no second pass, unlike a positive tint of the picture itself.
  gSystem.toneCurrent = {-55, 0, 20};
  for (int32_t version : {305, 306}) {
    gDataVersion = version;
    for (int32_t number : {-5, 5}) {
      Zere_Picture p = Picture(number);
      const auto draws = DrawAlone(p);
      ASSERT_EQ(draws.size(), 1u);
      const auto& s = draws[0].state;
      const bool toned = version == 306 && number < 0;
      const std::vector<int> want = toned ? std::vector<int>{200, 255, 255} : std::vector<int>{255, 255, 255};
      EXPECT_EQ(std::vector<int>({s.red, s.green, s.blue}), want)
          << "version " << version << " number " << number;
    }
  }
}

TEST_F(PictureDrawTest, RotationDrawsByDataVersion) {
  // Angles are in tenths of a degree, so 900 is a quarter turn and 3600 a whole one.
  const double quarter = 900 * 3.1415926535 / 1800;
  {
    // The older call takes the centre on the screen and a single scale: 100 + 64 / 2 = 132 and 100
    // + 48 / 2 = 124.
    gDataVersion = 229;
    Zere_Picture p = Picture(1);
    p.angle = p.startAngle = 900, p.zoomX = p.startZoomX = 100, p.zoomY = p.startZoomY = 150;
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].name, "DrawRotated");
    // Centre of the 64 x 48 rectangle at (100, 100); zoom X exactly 100 takes zoom Y as the one scale.
    EXPECT_EQ(Args(draws[0], 2), (std::vector<double>{132, 124}));
    EXPECT_DOUBLE_EQ(draws[0].args[2], 1.5);
    EXPECT_NEAR(draws[0].args[3], quarter, 1e-6);
  }
  {
    // From 230 on the call takes a screen point, the turning point inside the image and a scale
    // for each axis. Anchor 1 puts the centre of the 64 x 32 cell, (32, 16), at (100, 100).
    gDataVersion = 230;
    Zere_Picture p = Picture(1);
    p.angle = p.startAngle = 900, p.zoomX = p.startZoomX = 50, p.anchor = p.startAnchor = 1;
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].name, "DrawRotatedEx");
    EXPECT_EQ(Args(draws[0], 6), (std::vector<double>{100, 100, 32, 16, 0.5, 1}));
  }
  // Whole turns in either direction use the plain stretched draw. What counts is the angle
  // reached: moving from 0 to 3600 at 5 of 10 frames stands at 1800, a half turn, and so is drawn
  // rotated. The data version is still 230 here.
  const struct {
    int32_t angle, startAngle;
    const char* call;
  } still[] = {{3600, 3600, "DrawStretched"}, {-7200, -7200, "DrawStretched"}, {3600, 0, "DrawRotatedEx"}};
  for (const auto& c : still) {
    Zere_Picture p = Picture(1);
    p.angle = c.angle, p.startAngle = c.startAngle, p.framesLeft = 5, p.totalFrames = 10;
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].name, c.call) << c.angle << " from " << c.startAngle;
  }
}

TEST_F(PictureDrawTest, FourCornerPicturesTurnAndScaleAboutTheirCentroid) {
  Zere_Picture p = Picture(1);
  p.fourCorner = 1;
  // The corners are stored top left, top right, bottom left, bottom right, and the draw's first
  // eight arguments are their x, y pairs in that order.
  p.cornerX = p.startCornerX = {0, 100, 0, 100};
  p.cornerY = p.startCornerY = {0, 0, 100, 100};
  p.angle = p.startAngle = 900, p.zoomX = p.startZoomX = 50, p.zoomY = p.startZoomY = 50;
  const auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].name, "DrawFourCorner");
  // A quarter turn clockwise about (50, 50), then half size: top left goes to the top right, and so on.
  const double want[8] = {75, 25, 75, 75, 25, 25, 25, 75};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(draws[0].args[size_t(k)], want[k], 1.0) << "coordinate " << k;
  EXPECT_NEAR(p.drawnCornerX[0], 75, 1.0);
}

TEST_F(PictureDrawTest, ScrollLinkedPicturesFollowTheMapAndWrapOnALoopingMap) {
  int32_t originX = 800;  // quarter pixels: 200 pixels
  // A static can be used in a lambda without a capture, which the local originX cannot; the
  // sources reach it through this pointer, so a later change to originX takes effect.
  static int32_t* origin = nullptr;
  origin = &originX;
  gPictureDisplayOriginSource = [](int32_t& x, int32_t& y) { x = *origin, y = 0; };
  // The map loops sideways only and is 20 tiles wide: 20 x 32 = 640.
  gPictureMapLoopSource = [] { return PictureMapLoop{true, false, 20, 15}; };
  gTileSize = 32;  // the map is 640 pixels wide, as the screen: a left edge below 0 wraps
  Zere_Picture p = Picture(1);
  p.scrollLinked = 1, p.x = p.startX = 10;
  auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[0], 10 - 200 + 640);
  // The picture keeps the sum of its wraps. The second draw starts from that sum, so it stays at
  // 640 instead of adding another map width.
  EXPECT_EQ(p.wrapTotalX, 640);
  draws = DrawAlone(p);
  EXPECT_EQ(draws[0].args[0], 450) << "the next frame stands where it wrapped to";
  EXPECT_EQ(p.wrapTotalX, 640);
  // Without a loop source nothing wraps, which leaves the plain shift by the origin: 160 quarter
  // pixels are 40 pixels.
  gPictureMapLoopSource = nullptr;
  originX = 160;
  Zere_Picture q = Picture(1);
  q.scrollLinked = 1;
  draws = DrawAlone(q);
  EXPECT_EQ(draws[0].args[0], 60) << "100 less the display origin of 40 pixels";
}

// A picture that just touches the left or right edge is still drawn: at x -64 its right edge is at
// 0, at -65 it is at -1 and the draw is skipped. The top leaves ten pixels more: at y -42 the
// bottom edge is at -10 and the picture is drawn, at -43 it is not.
TEST_F(PictureDrawTest, OffScreenStillPicturesAreSkipped) {
  const struct {
    double x, y;
    bool drawn;
  } cases[] = {{641, 100, false}, {640, 100, true}, {-64, 100, true}, {-65, 100, false},
               {100, 481, false}, {100, -42, true}, {100, -43, false}};
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    p.x = p.startX = c.x, p.y = p.startY = c.y;
    EXPECT_EQ(!DrawAlone(p).empty(), c.drawn) << c.x << ", " << c.y;
  }
}

TEST_F(PictureDrawTest, ASourceRectangleDrawsPartOfTheCellWithoutAnImagePerFrame) {
  Zere_Picture p = Picture(1);
  p.sourceRectOn = 1, p.sourceX = 10, p.sourceY = 0, p.sourceWidth = 22, p.sourceHeight = 20;
  // The cell size is set to that of the source rectangle, as the picture's size follows the part
  // shown and not the whole cell.
  p.cellWidth = p.startCellWidth = 22, p.cellHeight = p.startCellHeight = 20;
  platform::ClearRecordedGraphicsCalls();
  p.Draw(1);
  int derived = 0, quads = 0;
  // The full call list is searched, because Draws() keeps only drawing calls and would hide a
  // DeriveImage.
  for (const RecordedCall& c : platform::RecordedGraphicsCalls()) {
    derived += c.name == "DeriveImage";
    quads += c.name == "DrawImageQuads";
  }
  EXPECT_EQ(derived, 0);
  EXPECT_EQ(quads, 1);
  p.sourceWidth = 0;
  EXPECT_TRUE(DrawAlone(p).empty()) << "an empty source rectangle draws nothing";
}

TEST_F(PictureDrawTest, EffectCountersWithoutLengthDivideByOne) {
  Zere_Picture p = Picture(1);
  p.secondFlashColor = PackPictureColor(200, 100, 100), p.secondFlashFrames = 1, p.secondFlashFramesLeft = 1;
  // With a length of 0 the weight is 1 / 1, so the flash adds 100 x 2.55 x 2 = 510, which the
  // additive pass caps at 255. The shake without a half period and the scale without a length must
  // likewise get through the draw without dividing by zero.
  p.flashColor = PackPictureColor(200, 100, 100), p.flashFrames = 0, p.flashFramesLeft = 1;
  p.shakeCount = 1, p.shakeHalfPeriod = 0, p.shakeCounter = 3, p.shakeX = 4;
  p.scalePercent = 200, p.scaleFrames = 0, p.scaleFramesLeft = 1;  // 200 - 100 x 1 / max(1, 0) = 100 %
  const auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].state.red, 255) << "the flash over one frame adds 510, the one-frame second flash nothing";
}

// While the mask screen exists each picture switches the mask use by its own setting: 1 on, 0 and -1 off, any
// other value leaves it as the picture before left it; after the band the use is off. Without a mask screen a
// setting of 1 does not switch it on.
TEST_F(PictureDrawTest, EachPictureSwitchesTheMaskUseByItsSetting) {
  const std::vector<int32_t> settings = {1, 5, 0, 7, 1, -1, 2, 1};
  // In the second case the use is on beforehand and there is no mask screen: the first setting of
  // 1 leaves it on, the 0 turns it off, and no later 1 brings it back.
  const struct {
    bool maskScreen;
    bool onBefore;
    std::vector<bool> drawnWithMask;
  } cases[] = {{true, false, {true, true, false, false, true, false, false, true}},
               {false, true, {true, true, false, false, false, false, false, false}}};
  for (const auto& c : cases) {
    gMaskScreen = MaskScreenState();
    if (c.maskScreen) EnsureMaskScreen();
    platform::SetUseMask(c.onBefore);
    gPictures = PictureList();
    for (size_t k = 0; k < settings.size(); ++k) {
      gPictures.pictures.push_back(Picture(int32_t(k + 1), 1));
      gPictures.pictures.back().useMask = settings[k];
    }
    gPictures.Reindex();
    platform::ClearRecordedGraphicsCalls();
    DrawPictureBand(0);
    std::vector<bool> drawn;
    for (const RecordedCall& call : Draws()) drawn.push_back(call.state.useMask);
    EXPECT_EQ(drawn, c.drawnWithMask) << "mask screen " << c.maskScreen;
    if (c.maskScreen) {
      EXPECT_FALSE(platform::GetUseMask()) << "switched off after the band";
    }
  }
  // The mask screen is global, so the one made here is dropped for whatever draws next.
  gMaskScreen = MaskScreenState();
}

// A picture with nearest sampling draws both its passes with nearest-neighbour sampling and then leaves the
// game's draw mode in force again; the pictures without it draw with that mode.
TEST_F(PictureDrawTest, NearestSamplingHoldsForItsOwnPicture) {
  // The game's mode and the backend's are set alike, so the draws start from the mode that must be
  // in force again afterwards.
  gImageSmoothing = platform::SAMPLING_BILINEAR;
  platform::SetSamplingMode(gImageSmoothing);
  gPictures = PictureList();
  for (int32_t n : {1, 2, 3}) gPictures.pictures.push_back(Picture(n, 1));
  gPictures.pictures[0].nearestSampling = 1;
  gPictures.pictures[2].nearestSampling = 1;
  gPictures.pictures[2].tintR = gPictures.pictures[2].startTintR = 100;  // a second, additive pass
  gPictures.Reindex();
  platform::ClearRecordedGraphicsCalls();
  DrawPictureBand(0);
  std::vector<int> sampling;
  for (const RecordedCall& call : Draws()) sampling.push_back(call.state.sampling);
  // Four draws from three pictures: the third has two passes. The second, between two nearest
  // ones, shows that the mode is restored after each picture and not just at the end of the band.
  EXPECT_EQ(sampling, (std::vector<int>{platform::SAMPLING_NEAREST, platform::SAMPLING_BILINEAR,
                                        platform::SAMPLING_NEAREST, platform::SAMPLING_NEAREST}));
  EXPECT_EQ(platform::GetSamplingMode(), platform::SAMPLING_BILINEAR);
}

// There is no result to compare; the test passes when all three draws return. They take the
// extreme values through the plain rectangle, the four-corner path and the window shape, where
// differences such as INT32_MAX - INT32_MIN do not fit in 32 bits and 1e300 fits no integer type.
TEST_F(PictureDrawTest, HugeValuesFromASaveDrawWithoutOverflow) {
  Zere_Picture p = Picture(1);
  p.x = 1e300, p.startX = -1e300, p.zoomX = 1e300, p.framesLeft = INT32_MAX, p.totalFrames = 0;
  p.angle = INT32_MAX, p.startAngle = INT32_MIN, p.tintR = INT32_MAX, p.startTintR = INT32_MIN;
  p.opacity = INT32_MAX, p.startOpacity = INT32_MIN;
  p.Draw(1);
  p.fourCorner = 1;
  p.cornerX = {1e300, -1e300, 0, 0};
  p.Draw(1);
  p.fourCorner = 0, p.windowKind = 1, p.shapeKind = 4, p.shapeParam = INT32_MIN;
  p.splitX = INT32_MAX, p.splitY = INT32_MAX;
  p.Draw(1);
  SUCCEED();
}

}  // namespace
