/*
 * Checks how ApplyPictureEffect turns an effect number and four arguments into the animation
 * fields of a Zere_Picture, together with the colour channel clamp and the movie volume curve. The
 * tests use local pictures and imitate elapsed time by writing the FramesLeft counters by hand, so
 * nothing is drawn or updated. Calls within a test share one picture, so their order matters:
 * later expectations read what earlier effects left behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "picture/picture_effect.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace {

using PictureEffectTest = test::FreshGameTest;

constexpr int32_t Rgb(int32_t r, int32_t g, int32_t b) { return PackPictureColor(r, g, b); }

TEST_F(PictureEffectTest, ColourChannelsClamp) {
  struct Case {
    int32_t value, channel;
  };
  // The expected values fit 100 + value / 2 held to 0..200: -1 stays at 100 because its half
  // truncates to 0, while 500 would give 350 and is cut to 200.
  for (const Case& c : std::vector<Case>{{200, 200}, {500, 200}, {-300, 0}, {-1, 100}, {0, 100}, {-200, 0},
                                         {INT32_MIN, 0}, {INT32_MAX, 200}}) {
    EXPECT_EQ(EffectColorChannel(c.value), c.channel) << c.value;
  }
}

TEST_F(PictureEffectTest, FlashLengthFollowsTheFrameStep) {
  Zere_Picture p;
  gFrameStep = 1;
  ApplyPictureEffect(p, 0, 200, 0, 0, 30);
  EXPECT_EQ(p.flashColor, Rgb(200, 100, 100));
  EXPECT_EQ(p.flashFrames, 30);
  EXPECT_EQ(p.flashFramesLeft, 30);
  // With a step of 2 the countdown starts at 30 / 2 = 15. Dividing a single frame as well would
  // give 0, a flash that never shows.
  gFrameStep = 2;
  ApplyPictureEffect(p, 17, 0, 0, -200, 30);
  EXPECT_EQ(p.secondFlashColor, Rgb(100, 100, 0));
  EXPECT_EQ(p.secondFlashFramesLeft, 15);
  ApplyPictureEffect(p, 0, 0, 0, 0, 1);
  EXPECT_EQ(p.flashFrames, 1) << "one frame is not divided";
}

TEST_F(PictureEffectTest, NewEffectsStartWhereTheRunningOneHasGot) {
  Zere_Picture p;
  ApplyPictureEffect(p, 1, 200, -200, 0, 10);  // 200/0/100 over 10 frames
  // Halfway from the neutral 100, red is at 100 + 100 x 5 / 10 = 150 and green at 50; the next
  // change has to start there or the picture would jump.
  p.colorChangeFramesLeft = 5;                 // half done
  ApplyPictureEffect(p, 1, 0, 0, 0, 4);
  EXPECT_EQ(p.colorChangeStart, Rgb(150, 50, 100));
  EXPECT_EQ(p.colorChangeTarget, Rgb(100, 100, 100));

  ApplyPictureEffect(p, 2, 100, -40, 0, 10);
  p.offsetFramesLeft = 5;
  ApplyPictureEffect(p, 2, 0, 0, 0, 10);
  EXPECT_EQ(p.offsetStartX, 50);
  EXPECT_EQ(p.offsetStartY, -20);

  ApplyPictureEffect(p, 4, 30, 40, 200, 10);
  EXPECT_EQ(p.startScaleCentreX, 30) << "from 100 percent the centre jumps";
  EXPECT_EQ(p.startScalePercent, 100);
  // No frames left means the zoom has arrived, so 200 percent around (30, 40) is the state the
  // next zoom leaves from.
  p.scaleFramesLeft = 0;
  ApplyPictureEffect(p, 4, 90, 90, 100, 10);
  EXPECT_EQ(p.startScalePercent, 200);
  EXPECT_EQ(p.startScaleCentreX, 30) << "otherwise it starts from the centre shown now";
}

TEST_F(PictureEffectTest, EachKindsState) {
  Zere_Picture p;
  // A last argument of 0 still gives a half period of 1, and the counter starts at two half
  // periods.
  ApplyPictureEffect(p, 3, 5, 6, 100000, 0);
  EXPECT_EQ(p.shakeHalfPeriod, 1);
  EXPECT_EQ(p.shakeCounter, 2);
  EXPECT_EQ(p.shakeCount, 100000);
  ApplyPictureEffect(p, 6, 0, 0, 0, 12);
  EXPECT_EQ(p.autoFlashMode, 1);
  EXPECT_EQ(p.autoFlashPeriod, 12);
  ApplyPictureEffect(p, 7, 10, 20, 3, 8);
  EXPECT_EQ(p.pulseCounter, 16);
  ApplyPictureEffect(p, 10, 2, 5, 0, 4);
  EXPECT_EQ(p.animMode, 2);
  EXPECT_EQ(p.animPattern, 2);
  EXPECT_EQ(p.animCounter, 4);
  ApplyPictureEffect(p, 12, 150, 50, 0, 6);
  EXPECT_EQ(p.zoomFactorStartX, 100);
  EXPECT_EQ(p.zoomFactorTargetY, 50);
  ApplyPictureEffect(p, 13, 900, 0, 0, 6);
  EXPECT_EQ(p.angleOffsetTarget, 900);
  ApplyPictureEffect(p, 14, -80, 0, 0, 6);
  EXPECT_EQ(p.opacityOffsetTarget, -80);

  p.filters = {{3, 0, 0, 0, 0}};
  p.movieVolume = 40;
  ApplyPictureEffect(p, 25, 0, 0, 0, 0);
  const Zere_Picture fresh;
  EXPECT_EQ(p.shakeCount, 0);
  EXPECT_EQ(p.scalePercent, 100);
  EXPECT_EQ(p.zoomFactorTargetX, 100);
  EXPECT_EQ(p.colorChangeStart, fresh.colorChangeStart);
  EXPECT_EQ(p.animInterval, 0);
  EXPECT_EQ(p.filters.size(), 1u) << "filters stay";
  EXPECT_EQ(p.movieVolume, 40) << "movie state stays";
}

TEST_F(PictureEffectTest, MovieVolume) {
  // Half volume gives 8750 rather than 5000, which fits 10000 x (1 - 0.5^3).
  EXPECT_EQ(MovieKitVolume(50, 100), 8750);
  EXPECT_EQ(MovieKitVolume(100, 100), 10000);
  EXPECT_EQ(MovieKitVolume(0, 100), 0);
  EXPECT_EQ(MovieKitVolume(INT32_MAX, INT32_MAX), 10000);
  EXPECT_EQ(MovieKitVolume(INT32_MIN, 100), 0);
}

TEST_F(PictureEffectTest, ExtremeArgumentsRunClean) {
  for (int32_t kind = -1; kind <= 28; ++kind) {
    for (int32_t v : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
      // A new picture for each value keeps leftovers of one value out of the next; nothing is
      // asserted beyond both calls returning.
      Zere_Picture p;
      ApplyPictureEffect(p, kind, v, v, v, v);
      ApplyPictureEffect(p, kind, v, -v - 1, v, v);  // a second time starts from the first's state
    }
  }
}

}  // namespace
