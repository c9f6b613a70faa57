#include "runtime/system_value_map.h"

#include <algorithm>

#include "map/backdrop_layer.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/saturate.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// Tiles of the screen: 20 across, 15 down.
constexpr int32_t kScreenTilesX = 20, kScreenTilesY = 15;

// The drawn position away from the cell that the half-tile position names, on either axis; the player
// keeps the answer as its between-cells flag.
int32_t PlayerBetweenCells() {
  Zere_Player& p = gPlayer;
  const bool offX = p.drawnX - 4 * p.shiftX != p.x * gTileSize * 2;
  const bool offY = p.drawnY - 4 * p.shiftY != p.y * gTileSize * 2;
  p.betweenCells = offX || offY ? 1 : 0;
  return p.betweenCells;
}

// The scroll position in pixels: the display origin wrapped onto the map and moved back while it lies past
// the last screen. A map of no size on that axis has no scroll: 0.
int32_t ScrollPosition(bool xAxis) {
  const int64_t size = int64_t{xAxis ? gMap.GetWidth() : gMap.GetHeight()} * gTileSize;
  if (size <= 0) return 0;
  const int64_t p = (xAxis ? gMap.displayX : gMap.displayY) / 4;
  const double limit =
      xAxis ? double(gMap.GetWidth() - 10) * gTileSize : (gMap.GetHeight() - 7.5) * gTileSize;
  int64_t r = p % size;
  while (double(r) > limit) r -= size;
  return int32_t(r);
}

void WriteScroll(bool xAxis, int32_t v) {
  const int64_t t = gTileSize;
  int64_t low = 0, high = 0;
  if (xAxis) {
    const int64_t w = gMap.GetWidth();
    if (gMap.loopsX) {
      low = 1 - 10 * t, high = (w - 10) * t;
    } else {
      high = std::max<int64_t>(0, (w - kScreenTilesX) * t);
    }
  } else {
    const int64_t h = gMap.GetHeight();
    if (gMap.loopsY) {
      low = -int64_t(7.5 * t) - 1, high = int64_t((h - 7.5) * t + 1.0);
    } else {
      high = std::max<int64_t>(0, (h - kScreenTilesY) * t + 1);
    }
  }
  const int64_t clamped = std::clamp<int64_t>(v, low, std::max(low, high));
  (xAxis ? gMap.displayX : gMap.displayY) = SaturateToInt32(clamped * 4);
}

}  // namespace

bool ReadMapValue(int32_t n, int32_t& out) {
  switch (n) {
    case 35:
      out = PlayerBetweenCells();
      return true;
    case 104:
    case 105:
      out = ScrollPosition(n == 104);
      return true;
    default:
      return false;
  }
}

void WriteMapValue(int32_t n, int32_t value, Zere_System* owner) {
  if ((n == 104 || n == 105) && owner == &gSystem) WriteScroll(n == 104, value);
  // A new fog (61) or panorama (66) image is taken at once, so that speeds written after it in the same
  // frame stay; the store keeps the same number after this.
  BackdropLayer* layer = n == 61 ? gSceneController.fogLayer : n == 66 ? gSceneController.panoramaLayer : nullptr;
  if (!layer || owner != &gSystem) return;
  if (n == 61) {
    owner->fogImage = value;
    layer->ChangeFog();
  } else {
    owner->panoramaImage = value;
    layer->ChangePanorama();
  }
}
