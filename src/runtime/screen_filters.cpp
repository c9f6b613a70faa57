#include "runtime/screen_filters.h"

#include <algorithm>

#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/filter.h"
#include "platform/graphics/screen.h"
#include "runtime/startup_globals.h"
#include "runtime/zere_system.h"

namespace {

constexpr int32_t kMaxChangingBlur = 1600;

int32_t WrapHue(int32_t hueMode, int32_t hue) {
  if (hueMode == 0) {
    while (hue < -180) hue += 360;
    while (hue > 180) hue -= 360;
  } else if (hueMode == 1) {
    while (hue < 0) hue += 360;
    while (hue > 360) hue -= 360;
  }
  return hue;
}

struct FilterStage {
  int32_t hueMode;
  const std::array<int32_t, 3>& hsb;
  const std::array<int32_t, 3>& hsbFrom;
  int32_t hsbRemaining, hsbTotal;
  int32_t gauss, gaussFrom, gaussRemaining, gaussTotal;
};

void ApplyStage(int screen, const FilterStage& stage) {
  HsbFilterValues hsb;
  if (ComputeHsbFilter(stage.hueMode, stage.hsb, stage.hsbFrom, stage.hsbRemaining, stage.hsbTotal, &hsb)) {
    platform::FilterHsb(screen, stage.hueMode, hsb.hue, hsb.saturation, hsb.brightness);
  }
  GaussFilterValues blur;
  if (ComputeGaussFilter(stage.gauss, stage.gaussFrom, stage.gaussRemaining, stage.gaussTotal, &blur)) {
    platform::FilterGauss(screen, blur.width, blur.strength);
  }
}

}  // namespace

bool ComputeHsbFilter(int32_t hueMode, const std::array<int32_t, 3>& target, const std::array<int32_t, 3>& from,
                      int32_t remaining, int32_t total, HsbFilterValues* out) {
  std::array<int32_t, 3> v = target;
  if (remaining != total) {
    const int32_t t = std::max(total, 1);
    for (size_t k = 0; k < 3; ++k) v[k] = target[k] + (from[k] - target[k]) * remaining / t;
  } else {
    const bool anySet = target[0] != 0 || target[1] != 0 || target[2] != 0;
    if (hueMode != 1 && !(remaining <= 0 && anySet)) return false;
  }
  *out = {WrapHue(hueMode, v[0]), v[1], v[2]};
  return true;
}

// While a change runs the strength is capped at 1600; a finished change applies its target as it is.
bool ComputeGaussFilter(int32_t target, int32_t from, int32_t remaining, int32_t total, GaussFilterValues* out) {
  if (remaining != total) {
    const int32_t p = std::min(target * 100 + (from - target) * remaining * 100 / std::max(total, 1),
                               kMaxChangingBlur);
    *out = {p > 800 ? 16 : 8, p};
    return true;
  }
  if (remaining > 0 || target == 0) return false;
  *out = {target > 8 ? 16 : 8, target * 100};
  return true;
}

void Zere_System::CreateEffectScreen() {
  if (effectScreen == -1) effectScreen = platform::MakeScreen(gScreenWidth, gScreenHeight, false);
}

void Zere_System::ApplyScreenFilters(int stage) {
  if (stage == 0) {
    // The screen is made here too when the filters were turned on without it, so the frame has a target.
    if (filtersEnabled != 0) CreateEffectScreen();
    platform::SetDrawTarget(filtersEnabled != 0 ? effectScreen : platform::BACK_BUFFER);
    return;
  }
  if (filtersEnabled != 1 || (stage != 1 && stage != 2)) return;
  if (stage == 1) {
    ApplyStage(effectScreen, {filterHueType[0], filterHsb1, filterHsb1From, filterHsb1Remaining, filterHsb1Total,
                              filterGauss1, filterGauss1From, filterGauss1Remaining, filterGauss1Total});
    return;
  }
  ApplyStage(effectScreen, {filterHueType[1], filterHsb2, filterHsb2From, filterHsb2Remaining, filterHsb2Total,
                            filterGauss2, filterGauss2From, filterGauss2Remaining, filterGauss2Total});
  platform::SetDrawTarget(platform::BACK_BUFFER);
  // The finished frame is copied as it is, whatever blend state the last draw left.
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::SetDrawBrightness(255, 255, 255);
  platform::DrawImage(0, 0, effectScreen, false);
}
