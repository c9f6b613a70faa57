/*
 * Sets and reads the blend mode, brightness and sampling mode held in the DrawState of
 * graphics::RawGfx(). Setters check or clamp their input before storing it, so values set through
 * them stay in range.
 */
#include "platform/graphics/blend.h"

#include <algorithm>

#include "platform/graphics/internal/graphics_state.h"

namespace platform {

int SetBlendMode(int mode, int param) {
  // Checked before anything is written, so a refused mode leaves the old parameter in place too.
  switch (mode) {
    case BLEND_NONE: case BLEND_ALPHA: case BLEND_ADD: case BLEND_SUBTRACT: case BLEND_INVERT:
    case BLEND_MULTIPLY:
      break;
    default:
      return 0;
  }
  DrawState& d = graphics::RawGfx().draw;
  d.blendMode = mode;
  // Out-of-range parameters are not an error: 300 is stored as 255 and -5 as 0.
  d.blendParam = std::clamp(param, 0, 255);
  return 1;
}

void GetBlendMode(int* mode, int* param) {
  const DrawState& d = graphics::RawGfx().draw;
  // Either pointer may be null when the caller wants just the other value.
  if (mode) *mode = d.blendMode;
  if (param) *param = d.blendParam;
}

void SetDrawBrightness(int red, int green, int blue) {
  DrawState& d = graphics::RawGfx().draw;
  d.red = std::clamp(red, 0, 255);
  d.green = std::clamp(green, 0, 255);
  d.blue = std::clamp(blue, 0, 255);
}

void GetDrawBrightness(int* red, int* green, int* blue) {
  const DrawState& d = graphics::RawGfx().draw;
  if (red) *red = d.red;
  if (green) *green = d.green;
  if (blue) *blue = d.blue;
}

int SetSamplingMode(int mode) {
  // The range test relies on the sampling constants being consecutive, 0 to 2.
  if (mode < SAMPLING_NEAREST || mode > SAMPLING_ANISOTROPIC) return 0;
  graphics::RawGfx().draw.sampling = mode;
  return 1;
}

int GetSamplingMode() { return graphics::RawGfx().draw.sampling; }

}  // namespace platform
