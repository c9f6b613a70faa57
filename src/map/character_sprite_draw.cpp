// A sprite's frame: the cell from direction and pattern, the position, opacity, bush, blend, tone and flash,
// and the draws of the shadow, the cell and its layers.

#include <algorithm>
#include <cmath>

#include "data/basic_data.h"
#include "files/image_cache.h"
#include "map/character_settings.h"
#include "map/character_sprite.h"
#include "map/map_zoom.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image_quads.h"
#include "platform/graphics/mask.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t BUSH_FLAG = 0x40;
constexpr int32_t DRAWN_ABOVE_PRIORITY = 999;

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// The handle of 1-based cell `index` of a slot, or -1.
int CellHandle(int32_t slot, int32_t index) {
  if (slot < 0 || size_t(slot) >= gImageCache.slots.size()) return -1;
  const std::vector<int>& cells = gImageCache.slots[size_t(slot)];
  return index >= 1 && size_t(index) < cells.size() ? cells[size_t(index)] : -1;
}

int32_t CellCount(int32_t slot) {
  if (slot < 0 || size_t(slot) >= gImageCache.slots.size()) return 0;
  return int32_t(gImageCache.slots[size_t(slot)].size());
}

bool Diagonal(int32_t d) { return d == 1 || d == 3 || d == 7 || d == 9; }
int32_t DiagonalRow(int32_t d) { return d == 1 ? 0 : d == 3 ? 1 : d == 7 ? 2 : 3; }

// The kit blend mode of a character's blend kind 0-3.
int BlendModeOf(int32_t kind) {
  switch (kind) {
    case 1:
      return platform::BLEND_ADD;
    case 2:
      return platform::BLEND_SUBTRACT;
    case 3:
      return platform::BLEND_MULTIPLY;
    default:
      return platform::BLEND_ALPHA;
  }
}

// Channel k (0 red, 1 green, 2 blue) of a packed colour whose bytes 2, 1, 0 hold channel + 100.
int32_t PackedChannel(int32_t packed, int k) { return (packed >> (8 * (2 - k))) & 0xFF; }

// Tone offsets beyond this are drawn alike (the brightness is 255 + offset or the offset, kept to 0..255).
constexpr double kToneOffsetLimit = 512;

// The tone and flash brightness offset per channel; false when neither is active.
bool ToneOffsets(const Zere_Character& c, int32_t out[3]) {
  const int32_t left = c.colourTone[2], total = c.colourTone[1];
  const int32_t period = c.flash[1], counter = c.flash[2], mode = c.flash[3];
  if (left <= 0 && period <= 0) return false;
  const int64_t t = left > 0 ? int64_t(left) * 1000 / std::max(1, total) : 0;
  int64_t factor = t;
  // A saved counter may lie anywhere, far outside the period.
  if (mode == 0) factor = std::abs(int64_t{counter} - period) * 1000 / std::max(1, period);
  if (mode == 1) factor = (int64_t{period} - counter) * 1000 / std::max(1, period);
  for (int k = 0; k < 3; ++k) {
    const int64_t tone = (PackedChannel(c.colourTone[0], k) - 100) * t;
    const int64_t flash = period > 0 ? (PackedChannel(c.flash[0], k) - 100) * factor : 0;
    const double offset = std::trunc(double(flash / 1000) * 2.55 + std::trunc(double(tone / 1000) * 2.55));
    out[k] = int32_t(std::clamp(offset, -kToneOffsetLimit, kToneOffsetLimit));
  }
  return true;
}

// Rows srcY .. srcY + rows of a cell cellH high and 2 x half wide, with the cell's bottom centre at the
// zoomed (x, bottom): unscaled without zoom and scale, else stretched into the zoomed rectangle.
void DrawCellPart(int handle, int64_t x, int64_t bottom, int32_t half, int32_t cellH, int32_t srcY,
                  int32_t rows, const MapZoom& z) {
  if (rows <= 0) return;
  if (z.Plain()) {
    const int top = int(bottom - cellH + srcY);
    if (srcY == 0 && rows == cellH)
      platform::DrawImage(int(x - half), top, handle, true);
    else
      platform::DrawImageRect(int(x - half), top, 0, srcY, 2 * half, rows, handle, true);
    return;
  }
  const int64_t zoomedHalf = z.Size(half);
  const int64_t x1 = (x - zoomedHalf) * z.scale, x2 = (x + zoomedHalf) * z.scale;
  if (srcY == 0 && rows == cellH) {
    const int64_t y1 = (bottom - z.Size(cellH)) * z.scale, y2 = bottom * z.scale;
    platform::DrawStretched(int(x1), int(y1), int(x2), int(y2), handle, true);
    return;
  }
  // A band of rows: its edges at their share of the zoomed height.
  const double zh = double(z.zoom) / 100;
  const float y1 = float((double(bottom) - (cellH - srcY) * zh) * double(z.scale));
  const float y2 = float((double(bottom) - (cellH - srcY - rows) * zh) * double(z.scale));
  const platform::ImageQuad quad{{float(x1), float(x2), float(x1), float(x2)},
                                 {y1, y1, y2, y2},
                                 0,
                                 float(srcY),
                                 float(2 * half),
                                 float(rows)};
  platform::DrawImageQuads(handle, &quad, 1, true);
}

}  // namespace

int32_t SheetCell(int32_t kind, int32_t c, int32_t patterns, int32_t d, int32_t p, bool eightDirections,
                  bool animated) {
  if (kind == SHEET_SINGLE) return 1;
  const bool diagonal = eightDirections && Diagonal(d);
  const int32_t r = diagonal ? DiagonalRow(d) : (d - 2) / 2;
  const int32_t half = diagonal ? c / 2 : 0;
  switch (kind) {
    case SHEET_STANDING:
      return half + r * c + (animated ? p + 2 : 1);
    case SHEET_TWO_SETS:
      return half + (animated ? (diagonal ? c / 4 : patterns) : 0) + r * c + p + 1;
    default:
      return half + r * c + p + 1;
  }
}

void CharacterSprite::ChooseCells(bool animated) {
  const Zere_Character& o = *owner;
  if (o.tile >= 0) {
    cell = SaturateToInt32(int64_t{o.tile} + 1);
    return;
  }
  const int32_t patterns = std::max(1, CharacterByte(BYTE_ANIMATION_PATTERNS));
  const bool eight = o.eightDirectionSheet != 0;
  cell = SheetCell(sheetKind, columns, patterns, o.direction, o.pattern, eight, animated);
  if (o.forcedCell > 0 && o.forcedCell < CellCount(image)) cell = o.forcedCell;
  shadowCell = SheetCell(SHEET_PLAIN, shadowColumns, patterns, o.direction, o.pattern, eight, false);
}

bool CharacterSprite::OnBush() const {
  const Zere_Character& o = *owner;
  for (int32_t layer = 2; layer >= 0; --layer) {
    int32_t f1 = 0, f2 = 0;
    const int64_t feet = int64_t{o.y} + 1;  // a saved position may lie at the end of the int range
    const bool both = gMap.FlagsOf(gMap.GetTileIndex(o.x, feet, layer), f1) &&
                      gMap.FlagsOf(gMap.GetTileIndex(int64_t{o.x} + 1, feet, layer), f2) &&
                      (f1 & BUSH_FLAG) && (f2 & BUSH_FLAG);
    if (both) return o.jumpRemaining <= 0 && o.height <= 0;
  }
  return false;
}

void CharacterSprite::UpdateAndDraw() {
  if (!owner || gMap.mapId == -1) return;
  LoadGraphic();
  owner->sprite = this;
  if (failed) return;
  const Zere_Character& o = *owner;
  platform::ApplyMaskSetting(o.maskMode);
  const bool animated = o.moving || o.movingBefore || o.movingTwoBefore || o.walkingInPlace == 1;
  ChooseCells(animated);
  screenX = SaturateToInt32(int64_t{o.GetScreenX(true)} + gMap.shakePixelsX);
  screenY = SaturateToInt32(int64_t{o.GetScreenY(true)} + gMap.shakePixelsY);
  baseY = SaturateToInt32(int64_t{o.GetScreenBaseY()} + gMap.shakePixelsY);
  priority = o.drawnAbove ? DRAWN_ABOVE_PRIORITY : 0;
  const auto& change = o.opacityChange;  // any ints: the effect command stores its arguments as given
  const int64_t offset = ValueBeforeTarget(change[0], change[1], change[2], change[3]);
  opacity = int32_t(std::clamp<int64_t>(std::min<int32_t>(o.opacity, 255 - gSoftModeFlag) + offset, 0, 255));
  blend = o.blendMode;
  visible = 1;
  if (opacity == 0) return;
  const bool bush = OnBush();
  int32_t tone[3] = {0, 0, 0};
  const bool toned = ToneOffsets(o, tone);
  Draw(tone, toned, bush);
  const auto& t = gSystem.toneCurrent;
  platform::SetDrawBrightness(t[0] < 1 ? 255 + t[0] : 255, t[1] < 1 ? 255 + t[1] : 255, t[2] < 1 ? 255 + t[2] : 255);
}

void CharacterSprite::Draw(int32_t tone[3], bool toned, bool bush) {
  const int handle = CellHandle(image, cell);
  if (handle == -1) return;
  const int32_t t = std::max(1, gTileSize);
  const MapZoom z{gMap.zoom, std::max(1, gScreenScale)};
  const int64_t x = z.Position(screenX, gMap.panX), zy = z.Position(screenY, gMap.panY);
  const int64_t zby = z.Position(baseY, gMap.panY);
  const int64_t cw = z.Size(cellWidth), ch = z.Size(cellHeight);
  const int64_t screenW = gScreenWidth / z.scale, screenH = gScreenHeight / z.scale;
  if (x + cw < -t || x - cw > screenW + t || zby < -4 * t || zy - ch > screenH + t) return;
  // The vertical offset comes after the zoom.
  const int64_t y = zy + gSystem.characterDrawOffset, by = zby + gSystem.characterDrawOffset;
  const int mode = blend == 0 && opacity == 255 && !bush ? platform::BLEND_NONE : BlendModeOf(blend);
  // Each image draws its own cell height: whole, or the lower T / 2 rows and the rest above them.
  enum Part { WHOLE, BUSH_LOWER, BUSH_UPPER };
  auto band = [&](int handle, int32_t half, int32_t h, Part which) {
    const int32_t lower = std::min(t / 2, h);
    if (which == WHOLE) DrawCellPart(handle, x, y, half, h, 0, h, z);
    if (which == BUSH_LOWER) DrawCellPart(handle, x, y, half, h, h - lower, lower, z);
    if (which == BUSH_UPPER) DrawCellPart(handle, x, y, half, h, 0, h - lower, z);
  };
  auto figure = [&](int drawMode, int param, bool split) {
    platform::SetBlendMode(drawMode, param);
    DrawShadow(x, by, z);
    if (toned && drawMode != platform::BLEND_ADD)
      platform::SetDrawBrightness(Clamp255(tone[0] + 255), Clamp255(tone[1] + 255), Clamp255(tone[2] + 255));
    auto part = [&](Part which) {
      band(handle, halfWidth, cellHeight, which);
      for (const SpriteLayer& layer : layers) {
        const int h = CellHandle(layer.image, cell);
        if (h != -1) band(h, layer.halfWidth, layer.height, which);
      }
    };
    if (!split) {
      part(WHOLE);
      return;
    }
    platform::SetBlendMode(drawMode, param / 3);
    part(BUSH_LOWER);
    platform::SetBlendMode(drawMode, param);
    part(BUSH_UPPER);
  };
  figure(mode, opacity, bush);
  if (!toned) return;
  platform::SetDrawBrightness(Clamp255(tone[0]), Clamp255(tone[1]), Clamp255(tone[2]));
  figure(platform::BLEND_ADD, 255, false);
}

// The shadow under the zoomed (x, base y), its zoomed half width and height shrinking as the owner rises.
void CharacterSprite::DrawShadow(int64_t x, int64_t by, const MapZoom& z) const {
  if (shadowImage == -1 || CharacterByte(BYTE_SHADOWS) != 1) return;
  const int handle = CellHandle(shadowImage, std::clamp(shadowCell, 1, CellCount(shadowImage) - 1));
  if (handle == -1) return;
  const int64_t w = z.Size(halfShadowWidth), h = z.Size(shadowHeight), hgt = std::max(0, owner->height);
  const int64_t a = std::min(w / 2, hgt / 8), b = std::min(4 * w / 5, hgt / 4), s = z.scale;
  platform::DrawStretched(int((x - w + b) * s), int((by - h + a) * s), int((x + w - b) * s),
                          int((by - a) * s), handle, true);
}
