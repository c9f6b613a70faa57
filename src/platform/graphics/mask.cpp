/*
 * Keeps the mask screen as one byte per logical pixel in the shared graphics state, and mask
 * images in a map by handle. The functions that create, delete, fill or draw on the screen edit
 * the copy in memory first and then hand the whole map to the backend through UploadMask. Filling
 * and drawing need an existing mask screen and return 0 without one.
 */
#include "platform/graphics/mask.h"

#include <algorithm>

#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/graphics_state.h"

namespace platform {
namespace {

using graphics::Gfx;
using graphics::GraphicsState;

void UploadMask(GraphicsState& g) {
  // Null data tells the backend that there is no mask, so maskExists has to be set before this is
  // called.
  g.backend->SetMask(g.maskExists ? g.maskValues.data() : nullptr, g.screenWidth, g.screenHeight);
}

// 1 where a pixel's luminance is 128 or more.
graphics::MaskImage MaskOf(const graphics::DecodedImage& decoded) {
  graphics::MaskImage m{decoded.width, decoded.height, std::vector<uint8_t>(size_t(decoded.width) * decoded.height)};
  for (size_t i = 0; i < m.bits.size(); ++i) {
    const uint8_t* p = decoded.rgba.data() + i * 4;
    // The integer weights add up to 1000 and alpha is ignored. Pure green gives 255 * 587 / 1000 =
    // 149 and becomes 1; pure red gives 76 and becomes 0.
    m.bits[i] = uint8_t((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000 >= 128);
  }
  return m;
}

}  // namespace

int CreateMaskScreen() {
  GraphicsState* g = Gfx();
  if (!g) return 0;
  g->maskExists = true;
  // A second call also lands here, so it wipes an existing mask back to 0.
  g->maskValues.assign(size_t(g->screenWidth) * g->screenHeight, 0);
  UploadMask(*g);
  graphics::Record("CreateMaskScreen", -1, {});
  return 1;
}

int DeleteMaskScreen() {
  GraphicsState* g = Gfx();
  if (!g) return 0;
  // The use-mask flag stays as it was: CurrentKey joins it with maskExists, so masking stops now
  // and resumes if a new mask screen is created.
  g->maskExists = false;
  g->maskValues.clear();
  UploadMask(*g);
  graphics::Record("DeleteMaskScreen", -1, {});
  return 1;
}

bool MaskScreenExists() { return graphics::RawGfx().maskExists; }

int FillMaskScreen(int value) {
  graphics::Record("FillMaskScreen", -1, {double(value)});
  GraphicsState* g = Gfx();
  if (!g || !g->maskExists) return 0;
  // Comparing before the cast keeps a value such as 256 from being cut to 0; it fills with 1.
  std::fill(g->maskValues.begin(), g->maskValues.end(), uint8_t(value != 0));
  UploadMask(*g);
  return 1;
}

int DrawMaskImage(int x, int y, int maskImage, int mode) {
  graphics::Record("DrawMaskImage", maskImage, {double(x), double(y), double(mode)});
  GraphicsState* g = Gfx();
  if (!g || !g->maskExists || (mode != 0 && mode != 1)) return 0;
  auto it = g->maskImages.find(maskImage);
  if (it == g->maskImages.end()) return 0;
  const graphics::MaskImage& m = it->second;
  // Mode 0 writes the dark pixels (as 0), mode 1 the bright ones (as 1).
  const uint8_t written = uint8_t(mode);
  for (int my = 0; my < m.height; ++my) {
    // The sum is 64-bit because y + my could overflow an int for positions near its limit.
    const int64_t sy = int64_t(y) + my;
    if (sy < 0 || sy >= g->screenHeight) continue;
    for (int mx = 0; mx < m.width; ++mx) {
      const int64_t sx = int64_t(x) + mx;
      // Clips each pixel on its own: at x = -3 the first three columns are skipped and column 3
      // lands on screen column 0.
      if (sx < 0 || sx >= g->screenWidth || m.bits[size_t(my) * m.width + mx] != written) continue;
      g->maskValues[size_t(sy) * g->screenWidth + size_t(sx)] = written;
    }
  }
  UploadMask(*g);
  return 1;
}

// -1 when the data cannot be decoded; a refused allocation goes on to the caller.
int LoadMaskImage(const uint8_t* data, size_t size) {
  graphics::MaskImage m;
  {
    // The inner block frees the four-byte pixels before the handle is taken.
    graphics::DecodedImage decoded;
    if (!graphics::DecodeImage(data, size, &decoded)) return -1;
    m = MaskOf(decoded);
  }
  int handle = graphics::NextHandle();
  graphics::RawGfx().maskImages[handle] = std::move(m);
  graphics::Record("LoadMaskImage", handle, {});
  return handle;
}

int GetMaskImageSize(int maskImage, int* width, int* height) {
  auto& masks = graphics::RawGfx().maskImages;
  auto it = masks.find(maskImage);
  if (it == masks.end()) return 0;
  if (width) *width = it->second.width;
  if (height) *height = it->second.height;
  return 1;
}

int DeleteMaskImage(int maskImage) { return graphics::RawGfx().maskImages.erase(maskImage) ? 1 : 0; }

void DeleteAllMaskImages() {
  graphics::RawGfx().maskImages.clear();
  graphics::Record("DeleteAllMaskImages", -1, {});
}

void SetUseMask(bool on) { graphics::RawGfx().draw.useMask = on; }
bool GetUseMask() { return graphics::RawGfx().draw.useMask; }

void ApplyMaskSetting(int setting) {
  if (!MaskScreenExists()) return;
  if (setting == 1) SetUseMask(true);
  if (setting == 0 || setting == -1) SetUseMask(false);
}

const std::vector<uint8_t>* MaskScreenValues() {
  const GraphicsState& g = graphics::RawGfx();
  // Points at the live values, so later fills and draws show through it.
  return g.maskExists ? &g.maskValues : nullptr;
}

}  // namespace platform
