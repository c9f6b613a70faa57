// The tile queries of the live map: tile index, passability of a step and of a point, counters and
// terrain tags.

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "map/tile_flags.h"
#include "map/zere_map.h"

namespace {

int32_t SideBit(int32_t d) {
  switch (d) {
    case 2:
      return TILE_BLOCK_DOWN;
    case 4:
      return TILE_BLOCK_LEFT;
    case 6:
      return TILE_BLOCK_RIGHT;
    case 8:
      return TILE_BLOCK_UP;
    default:
      return 0;
  }
}

bool Odd(int32_t v) { return (v & 1) != 0; }

}  // namespace

bool QuarterBlocks(int32_t f, int32_t cx, int32_t ry) {
  if (!Odd(cx)) return (Odd(ry) && (f & TILE_BLOCK_LEFT)) || (!Odd(ry) && (f & TILE_BLOCK_UP));
  return (!Odd(ry) && (f & TILE_BLOCK_RIGHT)) || (Odd(ry) && (f & TILE_BLOCK_DOWN));
}

int32_t Zere_Map::GetTileIndex(int64_t x, int64_t y, int32_t layer) const {
  const int64_t w = 2 * int64_t{GetWidth()}, h = 2 * int64_t{GetHeight()};
  if (w <= 0 || h <= 0 || layer < 0 || layer >= MAP_LAYER_COUNT) return -1;
  if (mapData.cells.size() < size_t(MAP_LAYER_COUNT) * size_t(w / 2) * size_t(h / 2)) return -1;
  const int64_t cx = (w + x % w) % w, cy = (h + y % h) % h;
  const size_t cell = (size_t(layer) * size_t(w / 2) + size_t(cx / 2)) * size_t(h / 2) + size_t(cy / 2);
  return TileIndexOfCell(mapData.cells[cell]);
}

int32_t Zere_Map::TopTile(int32_t x, int32_t y, int32_t layer) const {
  int32_t t = GetTileIndex(x, y, layer);
  while (t == 0 && layer > 0) t = GetTileIndex(x, y, --layer);
  return t;
}

bool Zere_Map::FlagsOf(int32_t t, int32_t& flags) const {
  if (t < 0 || size_t(t) >= tileFlags.size()) return false;
  flags = tileFlags[size_t(t)];
  return true;
}

// One of the two columns under a character's body, its feet on row ry; the layers are tested from the top
// down while the tiles let the layer below be seen.
bool Zere_Map::ColumnPasses(int32_t cx, int32_t ry, int32_t x, int32_t y, int32_t d, int32_t s) const {
  const bool first = cx == x, b = (SideBit(d) != 0);
  for (int32_t layer = 2;; --layer) {
    int32_t f = 0;
    if (!FlagsOf(TopTile(cx, ry, layer), f)) return false;
    const int32_t side = f & SideBit(d);
    if (f & TILE_QUARTER_BLOCK) {
      if (s == 2 && (f & TILE_BLOCK_ALL)) return false;
      if (QuarterBlocks(f, cx, ry)) return false;
    } else {
      // A character at an odd x stands across the right side of its first column's tile.
      if (d == 6 && first && Odd(x) && (f & TILE_BLOCK_RIGHT)) return false;
      if (d == 4 && !first && Odd(x) && (f & TILE_BLOCK_LEFT)) return false;
      if (s == 1 && b && side) {
        if ((d == 6 || d == 4) && first && !Odd(x)) return false;
        if ((d == 2 && !Odd(y)) || (d == 8 && Odd(y))) return false;
      }
      if (s == 2 && side) return false;
      if ((f & TILE_BLOCK_ALL) == TILE_BLOCK_ALL) return false;
    }
    if (!(f & TILE_SEE_BELOW) || layer == 0) return true;
  }
}

bool Zere_Map::IsPassable(int32_t x, int32_t y, int32_t d, int32_t s, int32_t reachesUp) const {
  const int64_t w2 = 2 * int64_t{GetWidth()}, h2 = 2 * int64_t{GetHeight()};
  if (!loopsX && (x < 0 || x >= w2 - 1)) return false;
  if (!loopsY && (y < (reachesUp ? -1 : 0) || y >= h2 - 1)) return false;
  const int32_t ry = int32_t(int64_t{y} + 1);
  return ColumnPasses(x, ry, x, y, d, s) && ColumnPasses(int32_t(int64_t{x} + 1), ry, x, y, d, s);
}

bool Zere_Map::IsPointPassable(int32_t x, int32_t y) const {
  const int64_t w2 = 2 * int64_t{GetWidth()}, h2 = 2 * int64_t{GetHeight()};
  if ((!loopsX && (x < 0 || x >= w2)) || (!loopsY && (y < 0 || y >= h2))) return false;
  for (int32_t layer = 2;; --layer) {
    int32_t f = 0;
    if (!FlagsOf(TopTile(x, y, layer), f)) return false;
    if ((f & TILE_BLOCK_ALL) == TILE_BLOCK_ALL) return false;
    // A tile that lets the layer below be seen, or is drawn above the characters, leaves the point to the
    // layers below.
    const bool lookBelow = (f & TILE_SEE_BELOW) || (!(f & TILE_QUARTER_BLOCK) && (f & TILE_ABOVE_CHARACTERS));
    if (!(f & TILE_SEE_BELOW) && (f & TILE_QUARTER_BLOCK)) return !QuarterBlocks(f, x, y);
    if (!lookBelow || layer == 0) return true;
  }
}

bool Zere_Map::CounterInLayer(int32_t x, int32_t y, int32_t layer, bool fullTiles) const {
  int32_t f = 0;
  if (fullTiles) return FlagsOf(GetTileIndex(x, y, layer), f) && (f & TILE_COUNTER);
  int32_t indices[6];
  int n = 0;
  for (int32_t dy = 0; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) indices[n++] = GetTileIndex(int64_t{x} + dx, int64_t{y} + dy, layer);
  }
  for (int32_t t : indices) {
    if (t == -1) return false;  // a layer that cannot be read is passed over
  }
  for (int32_t t : indices) {
    if (FlagsOf(t, f) && (f & TILE_COUNTER)) return true;
  }
  return false;
}

bool Zere_Map::IsCounterAt(int32_t x, int32_t y) const {
  if (mapId == -1) return false;
  const bool fullTiles = CharacterByte(BYTE_STEP_SIZE) != 0;
  for (int32_t layer = 2; layer >= 0; --layer) {
    if (CounterInLayer(x, y, layer, fullTiles)) return true;
  }
  return false;
}

uint8_t Zere_Map::GetTerrainTag(int32_t x, int32_t y) const {
  if (mapId == -1) return 0;
  constexpr int32_t kNone = -10000;
  auto tagAt = [&](int64_t cx, int32_t layer) {
    const int32_t t = GetTileIndex(cx, int64_t{y} + 1, layer);
    const int32_t tag = t < 0 || size_t(t) >= terrainTags.size() ? 0 : terrainTags[size_t(t)];
    return tag == 0 ? kNone : tag;
  };
  for (int32_t layer = 2; layer >= 0; --layer) {
    const int32_t best = std::max(tagAt(x, layer), tagAt(int64_t{x} + 1, layer));
    if (best != kNone) return uint8_t(best);
  }
  return 0;
}
