/*
 * Checks and clamps filter parameters, then has the backend change an image's pixels in place, and
 * draws an image through a rule image. The Filter functions share ApplyFilter, which finds the
 * image and runs the filter on its rectangle of the texture. DrawImageWithRule changes no pixels;
 * it emits an image quad with a RuleBlend attached.
 */
#include "platform/graphics/filter.h"

#include <algorithm>

#include "platform/graphics/internal/image_atlas.h"
#include "platform/graphics/internal/quad_emit.h"

namespace platform {
namespace {

using graphics::FilterKind;
using graphics::FilterParams;

int ApplyFilter(int image, const FilterParams& params) {
  graphics::GraphicsState* g = graphics::Gfx();
  const graphics::ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  if (!info) return 0;
  // Only the image's own rectangle is filtered, as its texture may hold others. The border refresh
  // has to come second, so that it works from the filtered pixels.
  g->backend->Filter({info->texture, info->x, info->y, info->width, info->height}, params);
  graphics::AtlasRefreshBorder(*g, *info);
  return 1;
}

}  // namespace

int FilterHsb(int image, int hueMode, int hue, int saturation, int brightness) {
  graphics::Record("FilterHsb", image, {double(hueMode), double(hue), double(saturation), double(brightness)});
  if (hueMode != 0 && hueMode != 1) return 0;
  // Saturation has only a lower bound, so large increases pass through, and hue is passed on as it
  // is. The last of the five values is unused here.
  return ApplyFilter(image, FilterParams{FilterKind::HSB, {hueMode, hue, std::max(saturation, -255),
                                                           std::clamp(brightness, -255, 255), 0}});
}

int FilterGauss(int image, int pixelWidth, int strength) {
  graphics::Record("FilterGauss", image, {double(pixelWidth), double(strength)});
  // Other kernel widths are refused, not rounded: 12 returns 0. A strength of 0 is accepted.
  if ((pixelWidth != 8 && pixelWidth != 16 && pixelWidth != 32) || strength < 0) return 0;
  return ApplyFilter(image, FilterParams{FilterKind::GAUSS, {pixelWidth, strength, 0, 0, 0}});
}

int FilterInvert(int image) {
  graphics::Record("FilterInvert", image, {});
  return ApplyFilter(image, FilterParams{FilterKind::INVERT, {0, 0, 0, 0, 0}});
}

int FilterLevels(int image, int inMin, int inMax, int gamma, int outMin, int outMax) {
  graphics::Record("FilterLevels", image,
                   {double(inMin), double(inMax), double(gamma), double(outMin), double(outMax)});
  // Gamma has no nearest usable value to clamp to, so zero or less is refused, while the four
  // level bounds are pulled into 0 to 255.
  if (gamma <= 0) return 0;
  return ApplyFilter(image, FilterParams{FilterKind::LEVELS,
                                         {std::clamp(inMin, 0, 255), std::clamp(inMax, 0, 255), gamma,
                                          std::clamp(outMin, 0, 255), std::clamp(outMax, 0, 255)}});
}

int DrawImageWithRule(int x, int y, int image, int ruleImage, int border, int borderRange, bool transparent) {
  graphics::Record("DrawImageWithRule", image,
                   {double(x), double(y), double(ruleImage), double(border), double(borderRange), double(transparent)});
  graphics::GraphicsState* g = graphics::Gfx();
  const graphics::ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  if (!info) return 0;
  const float w = float(info->width), h = float(info->height);
  const graphics::Corners c{{float(x), x + w, float(x), x + w}, {float(y), float(y), y + h, y + h}};
  // The range is kept at 1 or more so that the soft edge has a width: border 300 with range 0
  // becomes 255 and 1. The rule handle is not looked up here.
  const graphics::RuleBlend rule{ruleImage, float(std::clamp(border, 0, 255)),
                                 float(std::clamp(borderRange, 1, 255))};
  return graphics::EmitImageQuad(*g, image, c, 0, 0, w, h, transparent, &rule) ? 1 : 0;
}

}  // namespace platform
