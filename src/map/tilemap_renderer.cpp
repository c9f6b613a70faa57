/*
 * Turns the map's cells into image draws. Draw starts a pass: it reloads the tileset when its name
 * has changed, brings the origin into the map and sends the visible rows through DrawRow, DrawCell
 * and DrawLayer. These fill a queue, which DrawQueued sorts and Place scales onto the screen. The
 * passes share the origin and drawProgress, so TILES_LOWER must come first in a frame: it clears
 * the grid and applies the shake. A layer whose attribute is above the pass stops its cell, and a
 * later pass takes the cell up from there.
 */
#include "map/tilemap_renderer.h"

#include <algorithm>

#include "files/image_cache.h"
#include "map/map_zoom.h"
#include "map/tile_flags.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mask.h"
#include "platform/hooks.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t AUTOTILE_MAX_CELL = 3300000;  // autotile 33 and above have no image slot
constexpr int32_t FRAMES_PER_ANIMATION_STEP = 20;

// The visible range of this frame, kept in the scene controller's six cached values.
enum RangeSlot { FIRST_COLUMN, LAST_COLUMN, FIRST_ROW, LAST_ROW, GRID_OFFSET_X, GRID_OFFSET_Y };

// Last row (or column) index + 1 of the visible range for a screen side of `side` pixels.
int32_t RangeEnd(int32_t side, int32_t t) {
  // One tile more than fills the side, for an origin that lies inside a tile. A side of 640 gives
  // 21 with 32-pixel tiles; with 16-pixel tiles it gives 41, and the test below raises that to 42.
  int32_t n = side / t + (side % t > 0 ? 1 : 0) + 1;
  if (side - n * t + 32 > 0) ++n;
  return n;
}

void ComputeVisibleRange() {
  std::array<int32_t, 6>& cache = gSceneController.tileDrawCache;
  // The range is kept until the first slot is set back to TILE_DRAW_UNSET, so a changed screen
  // size, scale or tile size takes effect only after that.
  if (cache[FIRST_COLUMN] != TILE_DRAW_UNSET) return;
  const int32_t s = std::max(1, gScreenScale), t = std::max(1, gTileSize);
  cache = {-1, RangeEnd(gScreenWidth / s, t) - 1, -1, RangeEnd(gScreenHeight / s, t) - 1, 1, 2};
}

// The result keeps the sign of a, so a negative origin stays negative; a zero divisor, as from an
// empty map, gives 0.
int32_t Mod(int32_t a, int32_t b) { return b == 0 ? 0 : a % b; }

const std::vector<int>* SlotCells(int32_t slot) {
  if (slot < 0 || size_t(slot) >= gImageCache.slots.size()) return nullptr;
  return &gImageCache.slots[size_t(slot)];
}

// Cell `index` (1-based) of a slot, or -1 past the image.
int CellOf(int32_t slot, int32_t index) {
  const std::vector<int>* cells = SlotCells(slot);
  // Entry 0 is the one ImageSize measures, so the cells proper begin at 1.
  if (!cells || index < 1 || size_t(index) >= cells->size()) return -1;
  return (*cells)[size_t(index)];
}

bool ImageSize(int32_t slot, int* w, int* h) {
  const std::vector<int>* cells = SlotCells(slot);
  return cells && !cells->empty() && platform::GetImageSize((*cells)[0], w, h);
}

// Picks the pattern digit of quarter q, the thousands first: pattern 2413 gives 2, 4, 1 and 3 for
// q 0 to 3.
int32_t Digit(int32_t pattern, int32_t q) {
  static constexpr int32_t kPlace[4] = {1000, 100, 10, 1};
  return pattern / kPlace[q & 3] % 10;
}

void ReportBaseWidth(int32_t w) {
  ShowRuntimeError(true,
                   FormatText(TranslateText(u"基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル"),
                              8 * gTileSize, w),
                   TranslateText(u"このままでは強制終了の可能性があります。"),
                   TranslateText(u"「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

void ReportAutotileSize(const std::string& name, int32_t w, int32_t h) {
  ShowRuntimeError(
      true,
      FormatText(TranslateText(u"オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)"),
                 name.c_str(), w, h, gTileSize, 5 * gTileSize),
      TranslateText(u"このままでは強制終了の可能性があります。"),
      TranslateText(u"「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

}  // namespace

int32_t AutotileQuarterCell(int32_t q, int32_t d, int32_t n, int32_t f) {
  // A frame is two half-tiles wide, so a row of the image holds 2n cells, and digit d takes rows
  // 2d and 2d + 1. With n = 3, d = 2 and f = 1, quarter 0 is cell 27 in row 4 and quarter 3 is
  // cell 34 in row 5.
  switch (q) {
    case 0:
      return 2 * f + 4 * d * n + 1;
    case 1:
      return 2 * f + 4 * d * n + 2;
    case 2:
      return 2 * ((2 * d + 1) * n + f) + 1;
    default:
      return 2 * ((2 * d + 1) * n + f) + 2;
  }
}

TilemapRenderer::TilemapRenderer() : drawProgress(size_t(TILE_PROGRESS_SIDE) * TILE_PROGRESS_SIDE, -1) {
  autotileSlots.fill(-1);
  tileAttributes.assign(gMap.tileFlags.size(), 0);
  BuildTileAttributes();
}

void TilemapRenderer::LoadTileset() {
  const int32_t t = std::max(1, gTileSize);
  // Draw compares this copy with the map's name to notice a new tileset; it does not compare the
  // autotile names.
  tileSetImageName = gMap.tileSetImageName;
  for (int k = 0; k < AUTOTILE_IMAGES; ++k) autotileImageNames[size_t(k)] = gMap.autotileImageNames[size_t(k)];
  tileSetSlot = -1;
  if (!tileSetImageName.empty() && gImageCache.Load(t, t, 1, tileSetImageName)) {
    tileSetSlot = gImageCache.names[tileSetImageName];
    int w = 0, h = 0;
    ImageSize(tileSetSlot, &w, &h);
    if (w != 8 * t) ReportBaseWidth(w);
    // The first 32 indices belong to the autotiles, then come 8 per image row: a height of 256
    // with 32-pixel tiles needs 32 + 64 = 96 flags. New flags are 0, and a longer list is not cut.
    const size_t needed = 32 + size_t(h / t) * 8;
    if (gMap.tileFlags.size() < needed) gMap.tileFlags.resize(needed, 0);
  }
  for (int k = 0; k < AUTOTILE_IMAGES; ++k) {
    const std::string& name = autotileImageNames[size_t(k)];
    // Tells only that a name is set. If the image fails to load, the frame count stays 0 and
    // DrawLayer skips the autotile.
    autotilePresent[size_t(k)] = name.empty() ? 0 : 1;
    autotileSlots[size_t(k)] = -1;
    autotileFrames[size_t(k)] = 0;
    // Autotiles are cut into half-tiles because each quarter is chosen on its own.
    if (name.empty() || !gImageCache.Load(t / 2, t / 2, 1, name)) continue;
    autotileSlots[size_t(k)] = gImageCache.names[name];
    int w = 0, h = 0;
    ImageSize(autotileSlots[size_t(k)], &w, &h);
    autotileFrames[size_t(k)] = w / t;
    if (w < t || h < 5 * t) ReportAutotileSize(name, w, h);
  }
}

void TilemapRenderer::BuildTileAttributes() {
  // Must come first, since loading may lengthen tileFlags, and the attributes are sized from it.
  LoadTileset();
  tileAttributes.assign(gMap.tileFlags.size(), 0);
  for (size_t i = 0; i < gMap.tileFlags.size(); ++i) {
    const int32_t f = gMap.tileFlags[i];
    // The value is the first pass that may draw the tile; the above-characters bit wins when both
    // are set.
    tileAttributes[i] = (f & TILE_ABOVE_CHARACTERS) ? 2 : (f & TILE_ROW_PRIORITY) ? 1 : 0;
  }
}

int32_t TilemapRenderer::Attribute(int32_t tileIndex) const {
  return tileIndex >= 0 && size_t(tileIndex) < tileAttributes.size() ? tileAttributes[size_t(tileIndex)] : 0;
}

void TilemapRenderer::Draw(int pass, int32_t row) {
  platform::ApplyMaskSetting(gSystem.tileRenderValue);
  if (tileSetImageName != gMap.tileSetImageName) BuildTileAttributes();
  if (gMap.zoom <= 0) return;
  const int32_t t = std::max(1, gTileSize), h = gMap.GetHeight();
  const int32_t mapPixelsY = t * h;
  if (pass == TILES_LOWER) {
    if (originY < 0) originY += mapPixelsY;
    originY = Mod(originY, mapPixelsY);
    // The shake is taken off after the wrap, so the origin may be negative from here on.
    originX -= gMap.shakePixelsX;
    originY -= gMap.shakePixelsY;
  } else {
    originY = Mod(originY, mapPixelsY);
  }
  animFrame = gMap.frameCounter / FRAMES_PER_ANIMATION_STEP;
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  ComputeVisibleRange();
  const int32_t lastRow = gSceneController.tileDrawCache[LAST_ROW];
  if (pass == TILES_LOWER) {
    // DrawRow keeps row r at grid line r + 2, and the priority pass goes as far as lastRow + 1, so
    // the lines up to lastRow + 3 need clearing.
    const size_t rows = size_t(std::clamp(lastRow + 4, 0, TILE_PROGRESS_SIDE));
    std::fill_n(drawProgress.begin(), rows * TILE_PROGRESS_SIDE, -1);
  }
  if (pass == TILES_PRIORITY) {
    int32_t oy = originY;
    if (originY + gMap.shakePixelsY < 0 && originY < 0) oy += mapPixelsY;
    // Turns the absolute map row into one relative to the origin: with oy 320 and 32-pixel tiles,
    // row 12 is r = 2.
    const int32_t r = row - oy / t;
    if (r <= lastRow + 1) DrawRow(pass, r);
  } else {
    // The drawing happens in the condition; a false from DrawRow ends the loop.
    for (int32_t r = -1; r <= lastRow && DrawRow(pass, r); ++r) {
    }
  }
  DrawQueued();
}

bool TilemapRenderer::DrawRow(int pass, int32_t r) {
  if (r + 2 < 0 || r + 2 >= TILE_PROGRESS_SIDE) return false;
  const int32_t t = std::max(1, gTileSize), w = gMap.GetWidth(), h = gMap.GetHeight();
  if (w <= 0 || h <= 0 || gMap.mapData.cells.size() < size_t(MAP_LAYER_COUNT) * size_t(w) * size_t(h)) return false;
  const int32_t mapRow = originY / t + r;
  // A row off a map that does not loop draws nothing but returns true, so that the rows after it
  // are still tried.
  if (!gMap.loopsY && (mapRow < 0 || mapRow >= h)) return true;
  // The added 100 map heights keep the dividend positive for rows above the map: with h = 15, row
  // -1 gives 1499 % 15 = 14.
  const int32_t cellY = Mod(h * 100 + mapRow, h);
  // Column c is kept at c + 1, so this limit keeps the index inside the grid line.
  const int32_t lastColumn = std::min(gSceneController.tileDrawCache[LAST_COLUMN], TILE_PROGRESS_SIDE - 2);
  int32_t* progress = &drawProgress[size_t(r + 2) * TILE_PROGRESS_SIDE];
  for (int32_t c = -1; c <= lastColumn; ++c) {
    const int32_t mapColumn = originX / t + c;
    if (!gMap.loopsX && (mapColumn < 0 || mapColumn >= w)) continue;
    DrawCell(pass, c, r, Mod(w * 100 + mapColumn, w), cellY, &progress[c + 1]);
  }
  return true;
}

void TilemapRenderer::DrawCell(int pass, int32_t c, int32_t r, int32_t mapX, int32_t mapY, int32_t* progress) {
  const int32_t t = std::max(1, gTileSize);
  // The origin's offset within its tile shifts the cell: origin 70 with 32-pixel tiles puts column
  // 0 at x = -6.
  const int32_t x = c * t - Mod(originX, t), y = r * t - Mod(originY, t);
  // Starts above the last layer drawn. A waiting layer ends the loop, so that nothing above it is
  // drawn first.
  for (int32_t layer = *progress + 1; layer < MAP_LAYER_COUNT; ++layer) {
    const int32_t v = gMap.mapData.Cell(layer, mapX, mapY);
    if (v < 0) ReportBadTile(v, layer, c, r);
    if (!DrawLayer(pass, v, layer, x, y, progress)) return;
  }
}

bool TilemapRenderer::DrawLayer(int pass, int32_t v, int32_t layer, int32_t x, int32_t y, int32_t* progress) {
  if (v >= AUTOTILE_CELL_MIN) {
    // Cell 302413 is autotile 3: flag index 2, image entry 1, pattern 2413.
    const int32_t a = v / AUTOTILE_CELL_MIN;
    // The progress stays as it was, so a later pass begins with this same layer.
    if (Attribute(a - 1) > pass) return false;
    if (v >= AUTOTILE_MAX_CELL || a < 2 || !autotilePresent[size_t(a - 2)] || autotileFrames[size_t(a - 2)] <= 0)
      return true;
    *progress = layer;
    DrawAutotile(layer, a, v - a * AUTOTILE_CELL_MIN, x, y);
    return true;
  }
  const std::vector<int>* cells = SlotCells(tileSetSlot);
  // Entry 0 is not a tile, so tile v is entry v + 1. A value past the image draws nothing and lets
  // the layers above go on.
  const int32_t available = cells && !cells->empty() ? int32_t(cells->size()) - 1 : 0;
  if (v >= available) return true;
  if (Attribute(v + 32) > pass) return false;
  *progress = layer;
  Queue(layer, 0, (*cells)[size_t(v + 1)], x, y, std::max(1, gTileSize));
  return true;
}

void TilemapRenderer::DrawAutotile(int32_t layer, int32_t a, int32_t pattern, int32_t x, int32_t y) {
  // DrawLayer has made sure that n is above 0 and that a lies in 2 to 32.
  const int32_t n = autotileFrames[size_t(a - 2)], f = animFrame % n, half = std::max(1, gTileSize) / 2;
  const int32_t slot = autotileSlots[size_t(a - 2)];
  for (int32_t q = 0; q < 4; ++q) {
    // Bit 0 of q is the right half and bit 1 the lower half; a quarter missing from the image is
    // left out.
    const int handle = CellOf(slot, AutotileQuarterCell(q, Digit(pattern, q), n, f));
    if (handle != -1) Queue(layer, a - 1, handle, x + (q & 1) * half, y + (q >> 1) * half, half);
  }
}

void TilemapRenderer::Queue(int32_t layer, int32_t image, int handle, int32_t x, int32_t y, int32_t size) {
  // Autotile 3 on layer 1 gets key 1 * 32 + 2 = 34. The image part stays below 32, so keys of
  // different layers do not mix.
  queued_.push_back(QueuedTile{handle, x, y, size, uint8_t(layer * 32 + image)});
}

// A counting sort that keeps the queued order among equal keys. Two tiles of key 0 and three of
// key 1 give the starts 0 and 2; each placed tile then moves its start on by one.
void TilemapRenderer::DrawQueued() {
  constexpr size_t KEYS = MAP_LAYER_COUNT * 32;
  std::array<uint32_t, KEYS + 1> start{};
  for (const QueuedTile& q : queued_) ++start[size_t(q.key) + 1];
  for (size_t k = 0; k < KEYS; ++k) start[k + 1] += start[k];
  sorted_.resize(queued_.size());
  for (const QueuedTile& q : queued_) sorted_[start[q.key]++] = q;
  for (const QueuedTile& q : sorted_) Place(q.handle, q.x, q.y, q.size);
  queued_.clear();
}

void TilemapRenderer::Place(int handle, int32_t x, int32_t y, int32_t size) const {
  const int32_t s = std::max(1, gScreenScale), zoom = gMap.zoom;
  if (s == 1 && zoom == 100) {
    platform::DrawImage(x, y, handle, true);
    return;
  }
  const double px = double(gMap.panX) * s, py = double(gMap.panY) * s;
  // Both edges are zoomed, not the size, so neighbouring tiles get the same value for their common
  // edge and rounding opens no gap.
  const double x1 = ZoomAbout(double(x) * s, px, zoom), x2 = ZoomAbout(double(x + size) * s, px, zoom);
  const double y1 = ZoomAbout(double(y) * s, py, zoom), y2 = ZoomAbout(double(y + size) * s, py, zoom);
  if (gSystem.mapSmoothing == 1) {
    platform::DrawStretchedF(float(x1), float(y1), float(x2), float(y2), handle, true);
  } else {
    platform::DrawStretched(int(x1), int(y1), int(x2), int(y2), handle, true);
  }
}

void TilemapRenderer::ReportBadTile(int32_t v, int32_t layer, int32_t c, int32_t r) const {
  const int32_t t = std::max(1, gTileSize);
  ShowRuntimeError(true, TranslateText(u"【エラー】"),
                   TranslateText(u"存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください"),
                   FormatText(TranslateText(u"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"), v, layer + 1,
                              originX / t + c, originY / t + r));
  platform::ExitProcess(1);
}

int32_t TilemapRenderer::GetAutotilePart(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t layer,
                                         int32_t quarter) const {
  // Kind 5 hands back the given value and an unknown kind its own number, both before the position
  // is checked; a position off the map gives -1.
  if (kind == 5) return value;
  if (kind < 0 || kind > 5) return kind;
  if (layer < 0 || layer >= MAP_LAYER_COUNT || x < 0 || y < 0 || x / 2 >= gMap.GetWidth() ||
      y / 2 >= gMap.GetHeight() ||
      gMap.mapData.cells.size() < size_t(MAP_LAYER_COUNT) * size_t(gMap.GetWidth()) * size_t(gMap.GetHeight()))
    return -1;
  const int32_t v = gMap.mapData.Cell(layer, x / 2, y / 2);
  const int32_t a = v / AUTOTILE_CELL_MIN;
  // The frame count is 0 for a base tile and for the empty autotile; the max below then keeps the
  // remainder from dividing by zero.
  const int32_t n = a >= 2 && a <= AUTOTILE_IMAGES + 1 ? autotileFrames[size_t(a - 2)] : 0;
  // The half-tile's parity picks the quarter: (5, 2) is quarter 1 of tile (2, 1).
  const int32_t q = x % 2 + 2 * (y % 2);
  const int32_t f = animFrame % std::max(1, n);
  switch (kind) {
    case 0:
      // Digits are reported from 1 up. For cell 302413, the whole pattern gives 2413 + 1111 =
      // 3524, and quarter 1 alone gives 5.
      return quarter == 0 ? v % 10000 + 1111 : Digit(v - a * AUTOTILE_CELL_MIN, q) + 1;
    case 1:
      return f + 1;
    case 2:
      return n;
    case 3:
      return quarter == 0 ? -1 : AutotileQuarterCell(q, Digit(v - a * AUTOTILE_CELL_MIN, q), n, f);
    default:
      return n * FRAMES_PER_ANIMATION_STEP;
  }
}
