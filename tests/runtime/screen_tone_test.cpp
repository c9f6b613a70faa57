/*
 * Checks the screen tone and the flash, from their stored counters to the brightness and boxes
 * that reach the platform. UpdateScreenEffects moves toneCurrent toward toneTarget and runs the
 * flash down; ApplyScreenTone and DrawFlash then turn those values into draw calls. A tone is
 * applied in two halves by separate calls: the part below 0 lowers the draw brightness, and the
 * part above 0 is added over the screen. The last test reads real pixels instead of recorded
 * calls.
 */
#include <gtest/gtest.h>

#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "recorded_draws.h"
#include "runtime_gl_test.h"
#include "screen_settings.h"

namespace {

using test::CallsNamed;
using test::ScopedRecordingGraphics;
using test::ScopedScreenSettings;
using test::ScreenSettings;

// A tone change to percentages p over f frames as the event command stores it.
void StartToneChange(Zere_System& s, std::array<int, 3> percent, int frames) {
  // A change starts from the tone now shown, which may be partway through an earlier change.
  s.toneStart = s.toneCurrent;
  // 100 percent means no tone: 0 becomes -255, 100 becomes 0 and 200 becomes 255.
  for (size_t k = 0; k < 3; ++k) s.toneTarget[k] = int16_t((percent[k] - 100) * 255 / 100);
  s.toneRemaining = s.toneDuration = int16_t(frames + 1);
}

// The first update still shows the starting tone. A change of 10 frames is stored with a duration
// of 11, so the second update gives -255 + 255 * 10 / 11 = -255 + 231 = -24. At step 2 the odd
// count of 11 does not land on 0, and the tone must still end at exactly -255.
TEST(ToneTest, ToneChangeStepsToItsTargetAndEnds) {
  struct Case {
    const char* name;
    int frameStep, frames;
    std::vector<int> reds;  // red after each update, the change's end marked by the last value
  } cases[] = {
      {"10 frames at step 1", 1, 10, {0, -24, -47, -70, -93, -116, -140, -163, -186, -209, -232, -255, -255}},
      {"10 frames at step 2", 2, 10, {0, -47, -93, -140, -186, -232, -255, -255}},
      {"0 frames", 1, 0, {0, -255, -255}},
  };
  for (const Case& c : cases) {
    ScreenSettings s;
    s.frameStep = c.frameStep;
    ScopedScreenSettings settings(s);
    Zere_System sys;
    StartToneChange(sys, {0, 100, 100}, c.frames);
    std::vector<int> reds;
    for (size_t i = 0; i < c.reds.size(); ++i) {
      sys.UpdateScreenEffects();
      reds.push_back(sys.toneCurrent[0]);
    }
    EXPECT_EQ(reds, c.reds) << c.name;
    EXPECT_EQ(sys.toneRemaining, -1) << c.name << ": the change must have ended";
    EXPECT_EQ(sys.toneCurrent[1], 0) << c.name;
  }
  ScopedScreenSettings settings({});
  Zere_System zeroLength;
  zeroLength.toneTarget = {40, 50, 60};
  zeroLength.toneRemaining = 5;
  zeroLength.toneDuration = 0;  // a damaged save: the target shows at once
  zeroLength.UpdateScreenEffects();
  EXPECT_EQ(zeroLength.toneCurrent, (std::array<int16_t, 3>{40, 50, 60}));
  EXPECT_EQ(zeroLength.toneRemaining, -1);
}

TEST(ToneTest, NegativeToneDarkensAndPositiveToneIsAddedAsABox) {
  ScopedScreenSettings settings({});
  ScopedRecordingGraphics graphics(640, 480);
  struct Case {
    std::array<int16_t, 3> tone;
    // A part below 0 is taken off 255, so -50 gives 205. The rows with all three parts above 0
    // leave the brightness alone, while a 0 among them is enough for it to be set.
    std::array<int, 3> brightness;  // draw brightness after the non-additive call; -1: left alone
    // Parts below 0 count as 0 here and parts above 255 are cut to 255, so 300, 1, 1 adds 255, 1,
    // 1.
    std::array<int, 3> box;         // colour of the added box; -1: no box
  } cases[] = {
      {{100, -50, 0}, {255, 205, 255}, {100, 0, 0}},
      {{-255, 0, 0}, {0, 255, 255}, {-1, -1, -1}},
      {{10, 20, 30}, {-1, -1, -1}, {10, 20, 30}},
      {{300, 1, 1}, {-1, -1, -1}, {255, 1, 1}},
      {{0, 0, 0}, {255, 255, 255}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    const std::string name =
        "tone " + std::to_string(c.tone[0]) + "," + std::to_string(c.tone[1]) + "," + std::to_string(c.tone[2]);
    Zere_System sys;
    sys.toneCurrent = c.tone;
    // Unusual starting values, so a call that leaves the brightness alone can be told from one
    // that writes 255.
    platform::SetDrawBrightness(1, 2, 3);
    int out[3] = {-1, -1, -1};
    sys.ApplyScreenTone(false, false, out);
    int r, g, b;
    platform::GetDrawBrightness(&r, &g, &b);
    if (c.brightness[0] == -1) {
      EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{1, 2, 3})) << name << ": left alone";
      EXPECT_EQ(out[0], -1) << name;
    } else {
      EXPECT_EQ((std::array<int, 3>{r, g, b}), c.brightness) << name;
      EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), c.brightness) << name;
    }
    platform::ClearRecordedGraphicsCalls();
    sys.ApplyScreenTone(true, false, nullptr);
    const auto boxes = CallsNamed("DrawBox");
    int mode, param;
    platform::GetBlendMode(&mode, &param);
    EXPECT_EQ(mode, platform::BLEND_ADD) << name << ": the blend mode is left additive";
    if (c.box[0] == -1) {
      EXPECT_TRUE(boxes.empty()) << name;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].args, (std::vector<double>{0, 0, 640, 480, double(platform::MakeColor(c.box[0], c.box[1], c.box[2])), 1}))
        << name;
    EXPECT_EQ(boxes[0].state.blendMode, platform::BLEND_ADD) << name;
    EXPECT_EQ(boxes[0].state.blendParam, 255) << name;
  }
  platform::SetDrawBrightness(9, 9, 9);
  Zere_System().ApplyScreenTone(false, true, nullptr);
  int r, g, b;
  platform::GetDrawBrightness(&r, &g, &b);
  EXPECT_EQ(r + g + b, 765) << "reset restores full brightness";
}

// Alpha is 255 * remaining / duration, rounded down: 9 of 10 gives 229 and 1 of 10 gives 25. A
// remaining count of -1 marks an ended flash and stays as it is. With a duration of 0 or less the
// alpha is 0, and one update takes the count from 5 straight to 0.
TEST(ToneTest, FlashAlphaFallsAndABrokenFlashEnds) {
  ScopedScreenSettings settings({});
  ScopedRecordingGraphics graphics(640, 480);
  struct Case {
    const char* name;
    int16_t remaining, duration;
    int alphaBefore, remainingAfter, alphaAfter;
  } cases[] = {
      {"full flash", 10, 10, 255, 9, 229},
      {"last frame", 1, 10, 25, 0, 0},
      {"ended", -1, 10, 0, -1, 0},
      {"duration 0 from a damaged save", 5, 0, 0, 0, 0},
      {"negative duration from a damaged save", 5, -3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Zere_System sys;
    sys.flashColor = {300, 128, -5};
    sys.flashRemaining = c.remaining;
    sys.flashDuration = c.duration;
    EXPECT_EQ(sys.FlashAlpha(), c.alphaBefore) << c.name;
    sys.UpdateScreenEffects();
    EXPECT_EQ(sys.flashRemaining, c.remainingAfter) << c.name;
    EXPECT_EQ(sys.FlashAlpha(), c.alphaAfter) << c.name;
    platform::ClearRecordedGraphicsCalls();
    sys.DrawFlash();
    const auto boxes = CallsNamed("DrawBox");
    if (c.alphaAfter == 0) {
      EXPECT_TRUE(boxes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].args[4], double(platform::MakeColor(255, 128, 0))) << c.name << ": colour clamped";
    EXPECT_EQ(boxes[0].state.blendMode, platform::BLEND_ALPHA) << c.name;
    EXPECT_EQ(boxes[0].state.blendParam, c.alphaAfter) << c.name;
  }
}

// Uses the hidden window with the screen globals set to its size, so a full-screen box should
// cover each corner of it.
class ToneGlTest : public test::RuntimeGlTest {};

TEST_F(ToneGlTest, AdditiveToneBoxAddsThePositivePartToThePixels) {
  platform::ClearBackBuffer(50, 60, 70);
  Zere_System sys;
  sys.toneCurrent = {100, -50, 250};
  sys.ApplyScreenTone(true, false, nullptr);
  // ApplyScreenTone leaves additive blending on, so it is switched off before the pixels are read.
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  // Red is 50 + 100 = 150, green stays 60 because -50 adds nothing, and blue stops at 255 instead
  // of 70 + 250 = 320.
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(5, 5), {150, 60, 255}));
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(kWidth - 1, kHeight - 1), {150, 60, 255}));
}

}  // namespace
