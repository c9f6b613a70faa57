/*
 * Applies the colour tone and the flash of Zere_System to the frame and moves their counters on.
 * ApplyScreenTone and DrawFlash only read that state; UpdateScreenEffects advances the tone, the
 * flash and the filter changes, and clears the snapshot marks. The drawing calls leave their blend
 * mode and brightness set, so later drawing must set its own.
 */
#include <algorithm>

#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

void DrawScreenBox(int red, int green, int blue) {
  platform::DrawBox(0, 0, gScreenWidth, gScreenHeight,
                    platform::MakeColor(Clamp255(red), Clamp255(green), Clamp255(blue)), true);
}

}  // namespace

// The negative part of the tone darkens what is drawn after it (draw brightness); the positive part is added
// over the picture as a box.
void Zere_System::ApplyScreenTone(bool additive, bool reset, int* brightnessOut) {
  if (reset) {
    platform::SetDrawBrightness(255, 255, 255);
    return;
  }
  const int r = toneCurrent[0], g = toneCurrent[1], b = toneCurrent[2];
  if (!additive) {
    // With all three parts positive, neither the draw brightness nor brightnessOut is written, so
    // the caller must have set both beforehand.
    if (r > 0 && g > 0 && b > 0) return;
    // A part of -100 gives brightness 155; zero and positive parts give 255.
    const auto darken = [](int c) { return c <= 0 ? 255 + c : 255; };
    platform::SetDrawBrightness(darken(r), darken(g), darken(b));
    if (brightnessOut) {
      brightnessOut[0] = darken(r);
      brightnessOut[1] = darken(g);
      brightnessOut[2] = darken(b);
    }
    return;
  }
  platform::SetBlendMode(platform::BLEND_ADD, 255);
  platform::SetDrawBrightness(255, 255, 255);
  if (r <= 0 && g <= 0 && b <= 0) return;
  DrawScreenBox(r, g, b);
}

void Zere_System::UpdateScreenEffects() {
  if (toneRemaining >= 0) {
    for (size_t k = 0; k < 3; ++k) {
      const int target = toneTarget[k], start = toneStart[k];
      // Linear from start to target: start 0, target 100 and 5 of 10 left give 50.
      toneCurrent[k] = int16_t(toneDuration <= 0 ? target : target + (start - target) * toneRemaining / toneDuration);
    }
    // A step past the end stops at 0 first, so the next call lands exactly on the target before -1
    // ends the change.
    toneRemaining = int16_t(toneRemaining == 0 || toneDuration <= 0 ? -1 : std::max(0, toneRemaining - gFrameStep));
  }
  // A flash without a positive length (possible in a damaged save) has ended.
  if (flashRemaining > 0) flashRemaining = int16_t(flashDuration <= 0 ? 0 : flashRemaining - gFrameStep);
  if (filtersEnabled == 1) {
    for (int32_t* count : {&filterHsb1Remaining, &filterGauss1Remaining, &filterHsb2Remaining,
                           &filterGauss2Remaining}) {
      *count = std::max(0, *count - 1);
    }
  }
  // While a snapshot image exists, TakeScreenSnapshot takes a requested one anew only if its mark
  // is 0.
  fullSnapshotTaken = 0;
  mapSnapshotTaken = 0;
}

int Zere_System::FlashAlpha() const {
  if (flashRemaining <= 0 || flashDuration <= 0) return 0;
  // Fades linearly: 15 of 30 left gives 127.
  return flashRemaining * 255 / flashDuration;
}

void Zere_System::DrawFlash() const {
  const int alpha = FlashAlpha();
  if (alpha <= 0) return;
  platform::SetBlendMode(platform::BLEND_ALPHA, alpha);
  platform::SetDrawBrightness(255, 255, 255);
  DrawScreenBox(flashColor[0], flashColor[1], flashColor[2]);
}
