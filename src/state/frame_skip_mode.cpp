/*
 * Stores a frame-skip mode with its draw ratio and setting, clamped first to stay inside the
 * table: 5 becomes 2, ratio 0.25.
 */
#include <algorithm>

#include "state/zere_ini_settings.h"
#include "state/zere_system.h"

void SetFrameSkipMode(int32_t mode) {
  static constexpr float kDrawRatios[3] = {1.0f, 0.5f, 0.25f};
  const int32_t clamped = std::clamp(mode, 0, 2);
  gSystem.frameSkipMode = clamped;
  gSystem.drawRatio = kDrawRatios[clamped];
  gFrameSkipSetting = clamped;
}
