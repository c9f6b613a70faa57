// Drawing a picture: its frame (picture_frame.cpp), the draw state, and one or two passes: the first darkens
// through the brightness, the second lightens through an additive draw of the positive tint.

#include <algorithm>

#include "picture/mask_screen.h"
#include "picture/picture_frame.h"
#include "picture/picture_kind_draw.h"
#include "picture/picture_list.h"
#include "picture/picture_math.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/mask.h"
#include "state/data_version.h"
#include "state/zere_system.h"

namespace {

// Picture blend kinds 0-4 in the platform's modes; any other kind (from a save) draws as kind 0.
int PlatformBlend(int32_t blend) {
  static constexpr int kModes[] = {platform::BLEND_ALPHA, platform::BLEND_ADD, platform::BLEND_SUBTRACT,
                                   platform::BLEND_MULTIPLY, platform::BLEND_INVERT};
  return blend >= 0 && blend <= 4 ? kModes[blend] : platform::BLEND_ALPHA;
}

// Leaves the draw state as the frame expects it after each picture, however the drawing ends.
class PictureDrawScope {
 public:
  explicit PictureDrawScope(bool nearest) : sampling_(nearest ? platform::GetSamplingMode() : -1) {
    if (nearest) platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  }
  ~PictureDrawScope() {
    platform::SetBlendMode(platform::BLEND_NONE, 255);
    platform::SetDrawBrightness(255, 255, 255);
    if (sampling_ >= 0) platform::SetSamplingMode(sampling_);
  }
  PictureDrawScope(const PictureDrawScope&) = delete;
  PictureDrawScope& operator=(const PictureDrawScope&) = delete;

 private:
  int sampling_;
};

void SetMaskUse(int32_t useMask) {
  if (gMaskScreen.created && useMask == 1) platform::SetUseMask(true);
  if (useMask == 0 || useMask == -1) platform::SetUseMask(false);
}

// A negative picture darkens with the screen tone's negative channels (data version above 305).
std::array<int64_t, 3> ToneFactors(int32_t number) {
  std::array<int64_t, 3> t{255, 255, 255};
  if (number >= 0 || gDataVersion <= 305) return t;
  for (int k = 0; k < 3; ++k) {
    if (gSystem.toneCurrent[k] <= 0) t[k] = std::max(0, 255 + gSystem.toneCurrent[k]);
  }
  return t;
}

void SetBrightness(const std::array<int64_t, 3>& b) {
  const auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, 255)); };
  platform::SetDrawBrightness(c(b[0]), c(b[1]), c(b[2]));
}

void DrawPass(Zere_Picture& p, const PictureFrame& f) {
  switch (f.shape) {
    case PictureShape::kString: return DrawStringPicture(p, f);
    case PictureShape::kWindowOrShape: {
      const bool empty = std::abs(f.right - f.left) < 1 || std::abs(f.bottom - f.top) < 1;
      if (empty && p.shapeKind != 1) return;
      return p.shapeKind == -1 ? DrawWindowPicture(p, f) : DrawShapePicture(p, f);
    }
    default: return DrawImagePicture(p, f);
  }
}

// Any of the target and start tints with the effects above 0 asks for the lightening pass.
bool Lightens(const PictureFrame& f) {
  for (int k = 0; k < 3; ++k) {
    if (int64_t{f.targetTint[k]} + f.effect[k] > 0 || int64_t{f.startTint[k]} + f.effect[k] > 0) return true;
  }
  return false;
}

}  // namespace

void Zere_Picture::Draw(int drawFlag) {
  PictureFrame f;
  if (!ComputePictureFrame(*this, f) || drawFlag == 0) return;
  SetMaskUse(useMask);
  PictureDrawScope scope(nearestSampling == 1);
  int64_t alpha = f.curOpacity;
  if (erasing && !erased) alpha = int64_t{f.opacity} * f.rem / f.total;  // the target with its opacity offset
  drawnOpacity = int32_t(std::clamp<int64_t>(alpha, 0, 255));
  const std::array<int64_t, 3> tone = ToneFactors(number);
  std::array<int64_t, 3> light{}, dark{};
  for (int k = 0; k < 3; ++k) {
    const int64_t sum = int64_t{f.tint[k]} + f.effect[k];
    dark[k] = tone[k] * std::min<int64_t>(255, 255 + sum) / 255;
    light[k] = std::max<int64_t>(0, sum);
  }
  platform::SetBlendMode(PlatformBlend(blend), drawnOpacity);
  SetBrightness(dark);
  DrawPass(*this, f);
  if (!Lightens(f)) return;
  platform::SetBlendMode(platform::BLEND_ADD, drawnOpacity);
  SetBrightness(light);
  DrawPass(*this, f);
}

void DrawPictureBand(int band) {
  int64_t low = 0, high = 0;
  switch (band) {
    case 0: low = 0, high = 99999; break;
    case 1: low = 100000, high = INT32_MAX; break;
    case -1: low = -99999, high = -1; break;
    case -2: low = INT32_MIN, high = -100000; break;
    default: return;
  }
  auto& pictures = gPictures.pictures;
  auto it = std::lower_bound(pictures.begin(), pictures.end(), low,
                             [](const Zere_Picture& p, int64_t n) { return p.number < n; });
  for (; it != pictures.end() && it->number <= high; ++it) it->Draw(1);
  if (gMaskScreen.created) platform::SetUseMask(false);
}
