// What drawing gives a picture under running effects: the brightness of the two passes under flashes, colour
// changes and auto flashes; the rectangle, rotation and opacity under offsets, shakes, pulses, zoom factors
// and turned offsets; and the frame-by-frame values of a shake and a pulse as the update counts them.
// The picture: a 64 x 32 cell at (100, 100), opacity 255, zoom 100, anchor 0 (drawn into 100, 100, 164, 132).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "picture/picture_draw_fixture.h"
#include "picture/picture_effect.h"
#include "platform/graphics/blend.h"
#include "state/startup_globals.h"

namespace {

using PictureEffectDrawTest = test::PictureDrawFixture;
using Arrange = std::function<void(Zere_Picture&)>;

constexpr double kRadiansPerTenth = 3.1415926535 / 1800;

std::vector<int> Brightness(const platform::RecordedCall& c) {
  return {c.state.red, c.state.green, c.state.blue};
}

// Each channel of an effect adds (c - 100) x 2.55 x weight, the sum truncated; pass 0 draws at brightness
// 255 x min(255, 255 + tint + sum) / 255, and when a tint + sum is above 0 an additive pass 1 draws at
// max(0, tint + sum).
TEST_F(PictureEffectDrawTest, ColourEffectsSetTheBrightnessOfBothPasses) {
  const struct {
    const char* what;
    Arrange arrange;
    std::vector<int> pass0, pass1;  // pass1 empty: no second pass
  } cases[] = {
      // (133, 100, 40) x 2 x 7 / 30: 33 x 5.1 x 7 / 30 = 39.27 and -60 x 5.1 x 7 / 30 = -71.4.
      {"flash 7 of 30",
       [](Zere_Picture& p) {
         p.flashColor = PackPictureColor(133, 100, 40), p.flashFrames = 30, p.flashFramesLeft = 7;
       },
       {255, 255, 255 * 184 / 255},
       {39, 0, 0}},
      // The same flash over a tint of -100 red: 39 - 100 = -61 darkens red, nothing lightens.
      {"flash over a dark tint",
       [](Zere_Picture& p) {
         p.flashColor = PackPictureColor(133, 100, 40), p.flashFrames = 30, p.flashFramesLeft = 7;
         p.tintR = p.startTintR = -100;
       },
       {255 * 194 / 255, 255, 255 * 184 / 255},
       {}},
      // f = 20 / 2 = 10, w = (10 - |15 - 10|) / 10 = 0.5: 100 x 2.55 x 0.5 = 127.5, no factor 2.
      {"second flash 15 of 20",
       [](Zere_Picture& p) {
         p.secondFlashColor = PackPictureColor(200, 100, 100), p.secondFlashFrames = 20;
         p.secondFlashFramesLeft = 15;
       },
       {255, 255, 255},
       {127, 0, 0}},
      // ((ct - 100) - (ct - cs) x 6 / 20) x 5.1: red (70 - 21) x 5.1 = 249.9, blue (-20 + 6) x 5.1 = -71.4.
      {"colour change 6 of 20",
       [](Zere_Picture& p) {
         p.colorChangeTarget = PackPictureColor(170, 100, 80),
         p.colorChangeStart = PackPictureColor(100, 100, 100);
         p.colorChangeFrames = 20, p.colorChangeFramesLeft = 6;
       },
       {255, 255, 255 * 184 / 255},
       {249, 0, 0}},
      // Ended: (ct - 100) x 5.1 = -17 x 5.1 = -86.7, whatever the start colour.
      {"colour change ended",
       [](Zere_Picture& p) {
         p.colorChangeTarget = PackPictureColor(83, 100, 100),
         p.colorChangeStart = PackPictureColor(200, 200, 200);
         p.colorChangeFrames = 20, p.colorChangeFramesLeft = 0;
       },
       {255 * 169 / 255, 255, 255},
       {}},
      // Mode 0, period 10, counter 13: 33 x 5.1 x |13 - 10| / 10 = 50.49.
      {"auto flash mode 0",
       [](Zere_Picture& p) {
         p.autoFlashColor = PackPictureColor(133, 100, 100), p.autoFlashPeriod = 10, p.autoFlashCounter = 13;
         p.autoFlashMode = 0;
       },
       {255, 255, 255},
       {50, 0, 0}},
      // Mode 1, period 10, counter 3: 33 x 5.1 x (10 - 3) / 10 = 117.81.
      {"auto flash mode 1",
       [](Zere_Picture& p) {
         p.autoFlashColor = PackPictureColor(133, 100, 100), p.autoFlashPeriod = 10, p.autoFlashCounter = 3;
         p.autoFlashMode = 1;
       },
       {255, 255, 255},
       {117, 0, 0}},
  };
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    c.arrange(p);
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), c.pass1.empty() ? 1u : 2u) << c.what;
    EXPECT_EQ(Brightness(draws[0]), c.pass0) << c.what;
    EXPECT_EQ(draws[0].state.blendMode, platform::BLEND_ALPHA) << c.what;
    if (c.pass1.empty()) continue;
    EXPECT_EQ(Brightness(draws[1]), c.pass1) << c.what;
    EXPECT_EQ(draws[1].state.blendMode, platform::BLEND_ADD) << c.what;
  }
}

// Position effects move the drawn rectangle; the pulse and the zoom factor change the zoom; the scale about a
// point scales the edges about its centre.
TEST_F(PictureEffectDrawTest, PositionAndZoomEffectsPlaceTheRectangle) {
  const struct {
    const char* what;
    Arrange arrange;
    std::vector<double> rect;  // left, top, right, bottom of the stretched draw
  } cases[] = {
      // 20 - 20 x 5 / 10 = 10 and 10 - 10 x 5 / 10 = 5.
      {"offset move 5 of 10",
       [](Zere_Picture& p) {
         p.offsetTargetX = 20, p.offsetTargetY = 10, p.offsetFrames = 10, p.offsetFramesLeft = 5;
       },
       {110, 105, 174, 137}},
      // Counter 3 below the half period 4: 3 x 8 / 4 = 6 and 3 x 4 / 4 = 3, odd count: +.
      {"shake rising, odd count",
       [](Zere_Picture& p) {
         p.shakeX = 8, p.shakeY = 4, p.shakeCount = 3, p.shakeHalfPeriod = 4, p.shakeCounter = 3;
       },
       {106, 103, 170, 135}},
      // Counter 6: 8 - (6 - 4) x 8 / 4 = 4 and 4 - 2 x 4 / 4 = 2, even count: -.
      {"shake falling, even count",
       [](Zere_Picture& p) {
         p.shakeX = 8, p.shakeY = 4, p.shakeCount = 2, p.shakeHalfPeriod = 4, p.shakeCounter = 6;
       },
       {96, 98, 160, 130}},
      // (10 - |4 - 10|) / 10 = 0.4: zooms 108 and 120; 64 x 1.08 = 69.12, 32 x 1.2 = 38.4.
      {"pulse",
       [](Zere_Picture& p) { p.pulseZoomX = 20, p.pulseZoomY = 50, p.pulsePeriod = 10, p.pulseCounter = 4; },
       {100, 100, 169, 138}},
      {"pulse at rest",
       [](Zere_Picture& p) {
         p.pulseZoomX = 20, p.pulseZoomY = 50, p.pulsePeriod = 10, p.pulseCounter = -1, p.pulsePause = 5;
       },
       {100, 100, 164, 132}},
      // Factors 50 - (50 - 100) x 5 / 10 = 75 and 200 - 100 x 5 / 10 = 150: 48 x 48.
      {"zoom factor 5 of 10",
       [](Zere_Picture& p) {
         p.zoomFactorActive = 1, p.zoomFactorTargetX = 50, p.zoomFactorTargetY = 200;
         p.zoomFactorFrames = 10, p.zoomFactorFramesLeft = 5;
       },
       {100, 100, 148, 148}},
      // 150 percent about (0, 0): p + p x 0.5.
      {"scale about a point 5 of 10",
       [](Zere_Picture& p) {
         p.scalePercent = 200, p.startScalePercent = 100, p.scaleFrames = 10, p.scaleFramesLeft = 5;
       },
       {150, 150, 246, 198}},
      // Offset (10 - 10 x 5 / 10, -6 + 6 x 5 / 10) = (5, -3), unturned at angle 0 and zoom 100.
      {"turned offset without angle",
       [](Zere_Picture& p) {
         p.rotatedOffsetActive = 1, p.rotatedOffsetTargetX = 10, p.rotatedOffsetTargetY = -6;
         p.rotatedOffsetFrames = 10, p.rotatedOffsetFramesLeft = 5;
       },
       {105, 97, 169, 129}},
  };
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    c.arrange(p);
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u) << c.what;
    EXPECT_EQ(draws[0].name, "DrawStretched") << c.what;
    EXPECT_EQ(Args(draws[0], 4), c.rect) << c.what;
  }
}

// The angle offset turns the picture; the turned offset is scaled by the zoom and turned by the angle as they
// stand after the zoom factor and the angle offset: (10, 0) at zoom X 200 and a quarter turn moves the
// picture 20 pixels down, so the centre of the 128 x 32 rectangle lies at (164, 136).
TEST_F(PictureEffectDrawTest, AngleOffsetAndTurnedOffsetTurnThePicture) {
  const struct {
    const char* what;
    Arrange arrange;
    std::vector<double> args;  // centre, rotation centre in the image, scales
    int32_t angle;
  } cases[] = {
      // 900 - 900 x 5 / 10 = 450 about the centre of the unzoomed rectangle.
      {"angle offset 5 of 10",
       [](Zere_Picture& p) {
         p.angleOpacityOffsetActive = 1, p.angleOffsetTarget = 900, p.angleOffsetFrames = 10;
         p.angleOffsetFramesLeft = 5;
       },
       {132, 116, 32, 16, 1, 1},
       450},
      {"turned offset of a turned picture",
       [](Zere_Picture& p) {
         p.angle = p.startAngle = 900, p.zoomX = p.startZoomX = 200;
         p.rotatedOffsetActive = 1, p.rotatedOffsetTargetX = p.rotatedOffsetStartX = 10;
       },
       {164, 136, 32, 16, 2, 1},
       900},
      {"turned offset after the angle offset and the zoom factor",
       [](Zere_Picture& p) {
         p.angleOpacityOffsetActive = 1, p.angleOffsetTarget = p.angleOffsetStart = 900;
         p.zoomFactorActive = 1, p.zoomFactorTargetX = p.zoomFactorStartX = 200;
         p.rotatedOffsetActive = 1, p.rotatedOffsetTargetX = p.rotatedOffsetStartX = 10;
       },
       {164, 136, 32, 16, 2, 1},
       900},
  };
  for (const auto& c : cases) {
    Zere_Picture p = Picture(1);
    c.arrange(p);
    const auto draws = DrawAlone(p);
    ASSERT_EQ(draws.size(), 1u) << c.what;
    ASSERT_EQ(draws[0].name, "DrawRotatedEx") << c.what;
    EXPECT_EQ(Args(draws[0], 6), c.args) << c.what;
    EXPECT_NEAR(draws[0].args[6], c.angle * kRadiansPerTenth, 1e-9) << c.what;
  }
}

// The opacity offset is added to the opacity the draw blends with: 255 + (-100 + 100 x 5 / 10) = 205; an
// offset that takes it below 1 draws nothing.
TEST_F(PictureEffectDrawTest, TheOpacityOffsetChangesTheDrawnOpacity) {
  Zere_Picture p = Picture(1);
  p.angleOpacityOffsetActive = 1, p.opacityOffsetTarget = -100, p.opacityOffsetFrames = 10;
  p.opacityOffsetFramesLeft = 5;
  auto draws = DrawAlone(p);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].state.blendParam, 205);
  EXPECT_EQ(p.drawnOpacity, 205);
  p.opacityOffsetTarget = p.opacityOffsetStart = -255, p.opacityOffsetFramesLeft = 0;
  EXPECT_TRUE(DrawAlone(p).empty());
}

// A shake of 8 pixels over half periods of 4 frames and 3 swings, and a pulse of 20 percent over 4 frames
// with a rest of 2, started by the effect command and counted by the update, drawn each frame.
TEST_F(PictureEffectDrawTest, AShakeAndAPulseDrawnFrameByFrame) {
  gFrameStep = 1;
  Zere_Picture shaken = Picture(1);
  ApplyPictureEffect(shaken, 3, 8, 0, 3, 4);
  // Counter 8 down to 1 each swing: 0 2 4 6 8 6 4 2, the second swing negative, then still.
  const std::vector<double> shakeLeft = {100, 102, 104, 106, 108, 106, 104, 102, 100, 98,  96,  94,  92,
                                         94,  96,  98,  100, 102, 104, 106, 108, 106, 104, 102, 100, 100};
  std::vector<double> drawn;
  for (size_t frame = 0; frame < shakeLeft.size(); ++frame) {
    const auto draws = DrawAlone(shaken);
    drawn.push_back(draws.empty() ? -1 : draws[0].args[0]);
    shaken.Update();
  }
  EXPECT_EQ(drawn, shakeLeft);

  Zere_Picture pulsed = Picture(1);
  ApplyPictureEffect(pulsed, 7, 20, 0, 2, 4);
  // Counter 8 down to 0: zoom X 100 + 20 x (4 - |k - 4|) / 4; at -1 it rests; at -2 it starts at 8 again.
  const std::vector<double> pulseRight = {164, 167, 170, 173, 176, 173, 170, 167, 164, 164, 164, 167};
  drawn.clear();
  for (size_t frame = 0; frame < pulseRight.size(); ++frame) {
    const auto draws = DrawAlone(pulsed);
    drawn.push_back(draws.empty() ? -1 : draws[0].args[2]);
    pulsed.Update();
  }
  EXPECT_EQ(drawn, pulseRight);
}

}  // namespace
