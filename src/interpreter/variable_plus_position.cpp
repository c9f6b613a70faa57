// The map-position queries of the variable operation plus (kind 2): terrain, events, passability, tile
// numbers, tags, autotile parts and tile flags at a cell given in tiles or half-tiles, and the test-play
// warning for a position off the map.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/basic_data.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_plus_queries.h"
#include "map/character_settings.h"
#include "map/tile_flags.h"
#include "map/tilemap_renderer.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/never_destroyed.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

bool gPositionWarningGiven = false;

namespace {

constexpr int32_t kDataVersionPositionWarning = 230;
constexpr int32_t kDataVersionPlainTileNumbers = 230;
constexpr int32_t kFirstAutotileQuery = 11;
constexpr int32_t kLastAutotileQuery = 16;
constexpr int32_t kLastAutotile = 31;

// The tile number that games of data version 230 on see in UTF-8; older or other games count base tiles
// from 16 and have no autotiles 16-31.
int32_t TileNumber(int32_t index) {
  if (gDataVersion >= kDataVersionPlainTileNumbers && gBasicData.utf8 == 1) return index;
  if (index >= 16 && index <= 31) return -1;
  return index >= 32 ? index - 16 : index;
}

int32_t TagOf(int32_t index) {
  return index >= 0 && size_t(index) < gMap.terrainTags.size() ? gMap.terrainTags[size_t(index)] : 0;
}

int32_t RecodedFlags(int32_t index) {
  int32_t f = 0;
  if (!gMap.FlagsOf(index, f)) return -1;
  return ((f & TILE_ABOVE_CHARACTERS) ? 1 : 0) | ((f & TILE_ROW_PRIORITY) ? 2 : 0) | ((f & TILE_SEE_BELOW) ? 4 : 0) |
         ((f & 0x40) ? 8 : 0) | ((f & TILE_COUNTER) ? 16 : 0);
}

int32_t TopTileIndex(int32_t hx, int32_t hy) {
  for (int32_t layer = 2; layer >= 0; --layer) {
    const int32_t t = gMap.GetTileIndex(hx, hy, layer);
    if (t != 0) return t;
  }
  return 0;
}

bool TilesPass(int32_t hx, int32_t hy, bool half) {
  if (half) return gMap.IsPointPassable(hx, hy);
  const int32_t s = CharacterByte(BYTE_STEP_SIZE) == 1 ? 2 : 1;
  if (!gMap.IsPassable(hx, hy, 0, s, 0)) return false;
  return CharacterByte(BYTE_COLLISION_UP) != 1 || gMap.IsPassable(hx, hy - 1, 0, s, 0);
}

// The half-tile values v with v / 2 == x (division toward zero): tile 0 also holds -1.
void HalfTilesOfTile(int32_t x, int64_t (&out)[3]) {
  const int64_t h = 2 * int64_t{x};
  out[0] = h;
  out[1] = x < 0 ? h - 1 : h + 1;
  out[2] = x == 0 ? -1 : out[1];
}

// The index's column (row) under which an event at half-tile v is filed; -1 where none is.
int32_t FiledAt(int64_t v, int64_t size2) {
  if (v < INT32_MIN || v > INT32_MAX) return -1;
  return int32_t((v + size2) % size2);
}

bool StandsAt(const Zere_Event& e, int32_t x, int32_t y, bool half) {
  return !e.IsBeingErased() && (half ? e.x : e.x / 2) == x && (half ? e.y : e.y / 2) == y;
}

int32_t EventAtByScan(int32_t x, int32_t y, bool half) {
  for (const Zere_Event& e : gMap.events) {
    if (StandsAt(e, x, y, half)) return e.id;
  }
  return -1;
}

// The first event in list order standing on the cell, from the few the map's event index files near it.
int32_t EventAtByIndex(int32_t x, int32_t y, bool half) {
  const int64_t w2 = std::max(1, 2 * gMap.GetWidth()), h2 = std::max(1, 2 * gMap.GetHeight());
  gMap.eventIndex.Sync(gMap.events, int32_t(w2), int32_t(h2));
  int64_t xs[3] = {x, x, x}, ys[3] = {y, y, y};
  if (!half) HalfTilesOfTile(x, xs), HalfTilesOfTile(y, ys);
  int32_t cols[3], rows[3];
  for (int k = 0; k < 3; ++k) cols[k] = FiledAt(xs[k], w2), rows[k] = FiledAt(ys[k], h2);
  // Kept between calls: no allocation once grown.
  static platform::NeverDestroyed<std::vector<int32_t>> keptCandidates;
  std::vector<int32_t>& candidates = keptCandidates.Get();
  gMap.eventIndex.Candidates(cols, rows, candidates);
  int32_t first = -1;
  for (int32_t i : candidates) {
    if ((first < 0 || i < first) && StandsAt(gMap.events[size_t(i)], x, y, half)) first = i;
  }
  return first < 0 ? -1 : gMap.events[size_t(first)].id;
}

int32_t EventAt(int32_t x, int32_t y, bool half) {
  const int32_t id = EventAtByIndex(x, y, half);
  if (gEventIndexCheck && id != EventAtByScan(x, y, half)) ++gEventIndexMismatches;
  return id;
}

int32_t TerrainAt(int32_t hx, int32_t hy, bool half) {
  if (!half || (gDataVersion >= 203 && gDataVersion <= 317)) return gMap.GetTerrainTag(hx, hy);
  for (int32_t layer = 2; layer >= 0; --layer) {
    if (const int32_t tag = TagOf(gMap.GetTileIndex(hx, hy, layer))) return tag;
  }
  return 0;
}

// Autotile part k on the topmost layer that holds an autotile; -1 without one or without a tile renderer.
int32_t AutotilePart(int32_t k, int32_t hx, int32_t hy, bool half) {
  const TilemapRenderer* renderer = gSceneController.tilemapRenderer;
  if (!renderer) return -1;
  for (int32_t layer = 2; layer >= 0; --layer) {
    const int32_t t = gMap.GetTileIndex(hx, hy, layer);
    if (t < 1 || t > kLastAutotile) continue;
    const int32_t part = renderer->GetAutotilePart(k, t, hx, hy, layer, half ? 1 : 0);
    return k == kLastAutotileQuery - kFirstAutotileQuery ? TileNumber(part) : part;
  }
  return -1;
}

// What a query answers for a cell whose half-tile coordinates do not fit an int: it lies off every map.
int32_t AnswerOffTheInts(int32_t query) {
  switch (query) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7: return -1;
    case 2:
    case 3: return 1;
    default: return query >= kFirstAutotileQuery && query <= 19 ? -1 : 0;
  }
}

}  // namespace

int32_t PositionQuery(int32_t query, int32_t x, int32_t y, bool half) {
  const int64_t hx64 = half ? x : 2 * int64_t{x}, hy64 = half ? y : 2 * int64_t{y};
  // The queries read the cells up to one beyond in each direction.
  if (query != 1 && (hx64 <= INT32_MIN || hx64 >= INT32_MAX || hy64 <= INT32_MIN || hy64 >= INT32_MAX)) {
    return AnswerOffTheInts(query);
  }
  const int32_t hx = int32_t(hx64), hy = int32_t(hy64);
  switch (query) {
    case 0: return TerrainAt(hx, hy, half);
    case 1: return EventAt(x, y, half);
    case 2: return TilesPass(hx, hy, half) ? 0 : 1;
    case 3: return TilesPass(hx, hy, half) && IsCellFreeOfEvents(hx, hy) ? 0 : 1;
    case 4: return TileNumber(TopTileIndex(hx, hy));
    case 5:
    case 6:
    case 7: return TileNumber(gMap.GetTileIndex(hx, hy, query - 5));
    case 8:
    case 9:
    case 10: {
      const int32_t layer = query - 8;
      if (half) return TagOf(gMap.GetTileIndex(hx, hy, layer));
      return std::max(TagOf(gMap.GetTileIndex(hx, hy + 1, layer)), TagOf(gMap.GetTileIndex(hx + 1, hy + 1, layer)));
    }
    case 17:
    case 18:
    case 19: return RecodedFlags(gMap.GetTileIndex(hx, hy, query - 17));
    default:
      if (query >= kFirstAutotileQuery && query <= kLastAutotileQuery) {
        return AutotilePart(query - kFirstAutotileQuery, hx, hy, half);
      }
      return 0;
  }
}

// In test play, once per run: a position off the map.
void WarnPositionOffMap(int32_t x, int32_t y, bool half) {
  const int64_t w = int64_t{gMap.GetWidth()} * (half ? 2 : 1), h = int64_t{gMap.GetHeight()} * (half ? 2 : 1);
  if (gPositionWarningGiven || !gTestPlay || (x >= 0 && y >= 0 && x < w && y < h)) return;
  gPositionWarningGiven = true;
  if (gDataVersion < kDataVersionPositionWarning || (gTestPlayOptions & 1)) return;
  ShowRuntimeError(true,
                   TranslateText(u"【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です "
                                 u"(動作は可、このｴﾗｰは1度だけ表示されます)"),
                   FormatText(TranslateText(u"指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）"), x, y,
                              int32_t(w - 1), int32_t(h - 1)),
                   FormatEventLocation());
}
