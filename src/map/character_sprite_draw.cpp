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

// Where a draw lands: position in game pixels, zoomed about the pan centre and scaled to the screen.
struct Placement {
  double zoom = 1;
  bool plain = true;  // zoom 100 at scale 1: unscaled draws
  double X(double x) const { return ZoomAbout(x, gMap.panX, gMap.zoom) * std::max(1, gScreenScale); }
  double Y(double y) const { return ZoomAbout(y, gMap.panY, gMap.zoom) * std::max(1, gScreenScale); }
};

// Rows srcY .. srcY + rows of a cell, its bottom centre at (x, bottom); the part starts `top` rows below the
// cell's top edge.
void DrawCellPart(int handle, int32_t x, int32_t bottom, int32_t half, int32_t cellH, int32_t srcY, int32_t rows,
                  const Placement& p) {
  if (rows <= 0) return;
  const int32_t top = bottom - cellH + srcY;
  if (p.plain) {
    if (srcY == 0 && rows == cellH) platform::DrawImage(x - half, top, handle, true);
    else platform::DrawImageRect(x - half, top, 0, srcY, 2 * half, rows, handle, true);
    return;
  }
  const float x1 = float(p.X(x - half)), x2 = float(p.X(x + half));
  const float y1 = float(p.Y(top)), y2 = float(p.Y(top + rows));
  if (srcY == 0 && rows == cellH) {
    platform::DrawStretched(int(x1), int(y1), int(x2), int(y2), handle, true);
    return;
  }
  const platform::ImageQuad quad{{x1, x2, x1, x2}, {y1, y1, y2, y2}, 0, float(srcY), float(2 * half), float(rows)};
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
    const bool both = gMap.FlagsOf(gMap.GetTileIndex(o.x, o.y + 1, layer), f1) &&
                      gMap.FlagsOf(gMap.GetTileIndex(o.x + 1, o.y + 1, layer), f2) && (f1 & BUSH_FLAG) &&
                      (f2 & BUSH_FLAG);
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
  screenX = o.GetScreenX(true) + gMap.shakePixelsX;
  screenY = o.GetScreenY(true) + gMap.shakePixelsY;
  baseY = o.GetScreenBaseY() + gMap.shakePixelsY;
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
  const int32_t t = std::max(1, gTileSize), s = std::max(1, gScreenScale), zoom = gMap.zoom;
  const double zx = ZoomAbout(screenX, gMap.panX, zoom), zy = ZoomAbout(screenY, gMap.panY, zoom);
  const double zby = ZoomAbout(baseY, gMap.panY, zoom);
  const double cw = double(cellWidth) * zoom / 100, ch = double(cellHeight) * zoom / 100;
  if (zx + cw < -t || zx - cw > gScreenWidth / s + t || zby < -4 * t || zy - ch > gScreenHeight / s + t) return;
  const int32_t x = screenX, y = screenY + gSystem.characterDrawOffset;
  const int32_t by = baseY + gSystem.characterDrawOffset;
  Placement place;
  place.plain = zoom == 100 && s == 1;
  const int mode = blend == 0 && opacity == 255 && !bush ? platform::BLEND_NONE : BlendModeOf(blend);
  const int32_t bushRows = std::min(t / 2, cellHeight);
  auto figure = [&](int drawMode, int param, bool split) {
    platform::SetBlendMode(drawMode, param);
    DrawShadow(x, by);
    if (toned && drawMode != platform::BLEND_ADD)
      platform::SetDrawBrightness(Clamp255(tone[0] + 255), Clamp255(tone[1] + 255), Clamp255(tone[2] + 255));
    auto part = [&](int32_t srcY, int32_t rows) {
      DrawCellPart(handle, x, y, halfWidth, cellHeight, srcY, rows, place);
      for (const SpriteLayer& layer : layers) {
        const int h = CellHandle(layer.image, cell);
        if (h != -1) DrawCellPart(h, x, y, layer.halfWidth, layer.height, srcY, rows, place);
      }
    };
    if (!split) {
      part(0, cellHeight);
      return;
    }
    platform::SetBlendMode(drawMode, param / 3);
    part(cellHeight - bushRows, bushRows);
    platform::SetBlendMode(drawMode, param);
    part(0, cellHeight - bushRows);
  };
  figure(mode, opacity, bush);
  if (!toned) return;
  platform::SetDrawBrightness(Clamp255(tone[0]), Clamp255(tone[1]), Clamp255(tone[2]));
  figure(platform::BLEND_ADD, 255, false);
}

void CharacterSprite::DrawShadow(int32_t x, int32_t by) const {
  if (shadowImage == -1 || CharacterByte(BYTE_SHADOWS) != 1) return;
  const int handle = CellHandle(shadowImage, std::clamp(shadowCell, 1, CellCount(shadowImage) - 1));
  if (handle == -1) return;
  const int32_t w = halfShadowWidth, h = shadowHeight, hgt = std::max(0, owner->height);
  const int32_t a = std::min(w / 2, hgt / 8), b = std::min(4 * w / 5, hgt / 4);
  const int32_t s = std::max(1, gScreenScale);
  platform::DrawStretched((x - w + b) * s, (by - h + a) * s, (x + w - b) * s, (by - a) * s, handle, true);
}
