/*
 * Sorts the map's characters into thin rows by their base on the screen, then hands them out as
 * one code at a time. Build comes first in a frame: it refills the lists and puts the read
 * position back to the start. Next moves that position through entries, rows and lists, and slips
 * a tile row code in after one row per tile of the middle list. At the end it keeps answering
 * DRAW_END until the next Build.
 */
#include "map/draw_order.h"

#include <algorithm>

#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t LIST_PASS_THROUGH = 0;
constexpr int32_t LIST_NORMAL = 1;
constexpr int32_t LIST_ABOVE = 2;
constexpr int32_t EXTRA_TILE_ROWS = 30;  // rows read past the screen

int32_t ScreenTileRows(int32_t tileSize) { return gScreenHeight / std::max(1, gScreenScale) / tileSize; }

}  // namespace

DrawOrder::DrawOrder() { rowHeight = TileSize() == 48 ? 8 : TileSize() / 8; }

int32_t DrawOrder::TileSize() const {
  return gTileSize == 16 || gTileSize == 40 || gTileSize == 48 ? gTileSize : 32;
}

void DrawOrder::Build() {
  const int32_t t = TileSize();
  rowHeight = t == 48 ? 8 : t / 8;
  const int32_t perTile = RowsPerTile(), screenRows = ScreenTileRows(t), visibleRows = screenRows + 2;
  rowIndex = rowPosition = listIndex = 0;
  const int32_t mapHeight = gMap.GetHeight();
  int32_t rowCount = perTile * (mapHeight + 1);
  if (mapHeight <= screenRows) rowCount += 2 * perTile;
  for (auto& list : rowLists) {
    for (auto& row : list) row.clear();
    list.resize(size_t(std::max(0, rowCount + 1)));
  }
  // Leaves before rowCount serves as a divisor below.
  if (rowCount <= 0) return;
  // A tall graphic still shows when its base is below the screen: with 17 visible rows, 32-pixel
  // tiles and a cell height of 64, the limit is (2 + 17) * 8 = 152.
  auto limit = [&](const Zere_Character& c) { return (c.cellHeight / t + visibleRows) * perTile; };
  auto addEvents = [&](int32_t list, auto wanted) {
    for (size_t i = 0; i < gMap.events.size(); ++i) {
      const Zere_Event& e = gMap.events[i];
      if (!wanted(e)) continue;
      // Division truncates toward 0: with 4-pixel rows a base of -3 still gives row 0, while -4
      // gives -1 and is dropped.
      const int32_t row = e.GetScreenBaseY() / rowHeight % rowCount;
      if (row <= -1 || row > limit(e)) continue;
      rowLists[size_t(list)][size_t(row)].push_back(int32_t(i));
    }
  };
  addEvents(LIST_PASS_THROUGH, [](const Zere_Event& e) { return e.passThrough && !e.drawnAbove; });
  addEvents(LIST_NORMAL, [](const Zere_Event& e) { return !e.passThrough && !e.drawnAbove; });
  const int32_t party = gPlayer.drawnAbove ? LIST_ABOVE : gPlayer.passThrough ? LIST_PASS_THROUGH : LIST_NORMAL;
  // Unlike events, party members above the screen are kept, in row 0.
  auto partyRow = [&](const Zere_Character& c) { return std::max(0, c.GetScreenBaseY() / rowHeight) % rowCount; };
  // Counts down so that within a shared row follower 0 comes last, just before the player.
  for (int32_t k = 4; k >= 0; --k) {
    if (size_t(k) >= gPlayer.followers.size()) continue;
    const Zere_Character& f = gPlayer.followers[size_t(k)];
    const int32_t row = partyRow(f);
    if (row > limit(f)) continue;
    rowLists[size_t(party)][size_t(row)].push_back(DRAW_FOLLOWER_BASE - k);
  }
  rowLists[size_t(party)][size_t(partyRow(gPlayer))].push_back(DRAW_PLAYER);
  addEvents(LIST_ABOVE, [](const Zere_Event& e) { return e.drawnAbove != 0; });
}

int32_t DrawOrder::Next(int32_t originPhase) {
  const int32_t t = TileSize(), perTile = RowsPerTile();
  const size_t rowLimit = size_t(std::max(0, (ScreenTileRows(t) + EXTRA_TILE_ROWS) * t / rowHeight));
  // With 4-pixel rows, 8 per tile, an originPhase of 12 gives phase 5: tile row 0 follows row 5,
  // tile row 1 follows row 13.
  const int32_t phase = (perTile - originPhase / rowHeight % perTile) % perTile;
  for (;;) {
    const auto& list = rowLists[size_t(listIndex)];
    if (size_t(rowIndex) >= std::min(list.size(), rowLimit)) {
      if (listIndex == LIST_ABOVE) return DRAW_END;
      ++listIndex;
      rowIndex = rowPosition = 0;
      continue;
    }
    const auto& row = list[size_t(rowIndex)];
    if (size_t(rowPosition) < row.size()) return row[size_t(rowPosition++)];
    const int32_t r = rowIndex++;
    rowPosition = 0;
    if (listIndex != LIST_NORMAL || r % perTile != phase) continue;
    int32_t tileRow = originPhase < rowHeight ? r / perTile - 1 : r / perTile + (originPhase - rowHeight) / t;
    // The height test keeps the loop from running forever on a map without rows.
    if (gMap.loopsY && gMap.GetHeight() > 0)
      while (tileRow < 0) tileRow += gMap.GetHeight();
    if (tileRow <= -1) tileRow = -2;
    return DRAW_TILE_ROW_BASE - tileRow;
  }
}
