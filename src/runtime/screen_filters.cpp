#include "runtime/screen_filters.h"

#include <algorithm>

#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/filter.h"
#include "platform/graphics/screen.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kMaxChangingBlur = 1600;

// Values from a save can be anything: the arithmetic is done wide enough to be exact, and results saturate
// to the int range.
using Wide = __int128;
int32_t Saturate(Wide v) { return int32_t(std::clamp<Wide>(v, INT32_MIN, INT32_MAX)); }

// The value reached after raising or lowering by 360 as often as needed.
int32_t WrapHue(int32_t hueMode, int32_t value) {
  int64_t hue = value;
  if (hueMode == 0) {
    hue %= 360;
    if (hue < -180) hue += 360;
    if (hue > 180) hue -= 360;
  } else if (hueMode == 1) {
    if (hue < 0) hue = (hue % 360 + 360) % 360;
    if (hue > 360) hue = (hue - 1) % 360 + 1;
  }
  return int32_t(hue);
}

// A smooth change's value with `remaining` of `total` frames left, total taken as 1 when below 1.
int32_t ChangeValue(Wide target, Wide from, int32_t remaining, int32_t total) {
  return Saturate(target + (from - target) * remaining / std::max(total, 1));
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
    for (size_t k = 0; k < 3; ++k) v[k] = ChangeValue(target[k], from[k], remaining, total);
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
    const int32_t p = std::min(ChangeValue(Wide(target) * 100, Wide(from) * 100, remaining, total),
                               kMaxChangingBlur);
    *out = {p > 800 ? 16 : 8, p};
    return true;
  }
  if (remaining > 0 || target == 0) return false;
  *out = {target > 8 ? 16 : 8, Saturate(Wide(target) * 100)};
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
  if (filtersEnabled == 0 || (stage != 1 && stage != 2)) return;
  // Only the value 1 filters; any other nonzero value still sent the frame to the effect screen, so stage 2
  // copies it out all the same.
  if (filtersEnabled == 1) {
    ApplyStage(effectScreen,
               stage == 1 ? FilterStage{filterHueType[0], filterHsb1, filterHsb1From, filterHsb1Remaining,
                                        filterHsb1Total, filterGauss1, filterGauss1From, filterGauss1Remaining,
                                        filterGauss1Total}
                          : FilterStage{filterHueType[1], filterHsb2, filterHsb2From, filterHsb2Remaining,
                                        filterHsb2Total, filterGauss2, filterGauss2From, filterGauss2Remaining,
                                        filterGauss2Total});
  }
  if (stage == 1) return;
  platform::SetDrawTarget(platform::BACK_BUFFER);
  // The finished frame is copied as it is, whatever blend state the last draw left.
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::SetDrawBrightness(255, 255, 255);
  platform::DrawImage(0, 0, effectScreen, false);
}
