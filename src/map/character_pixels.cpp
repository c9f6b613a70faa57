// Movement by pixels within and across half-tiles, with the display origin following the player.

#include <algorithm>
#include <cstdint>

#include "map/map_frame_context.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

namespace {

int32_t AddClamped(int32_t a, int64_t b) { return SaturateToInt32(a + b); }

// Moves the display origin along one axis by `moved` quarter pixels when the player crossed the camera's
// centre line in the direction of the move.
void FollowAxis(int32_t& origin, int32_t drawn, int64_t moved, int32_t offset, int32_t view, int32_t mapTiles,
                bool loops) {
  if (moved == 0) return;
  const int64_t t = gTileSize, mapPixels = int64_t{mapTiles} * t;
  int64_t s = int64_t{drawn} / 4 - int64_t{origin} / 4;
  if (loops && mapPixels > 0 && s < 0) s += (-s + mapPixels - 1) / mapPixels * mapPixels;
  const int64_t centre = offset + (view - t) / 2;
  if (!((moved > 0 && s > centre) || (moved < 0 && s < centre))) return;
  int64_t next = int64_t{origin} + moved;
  if (!loops) {
    next = std::max<int64_t>(0, std::min(next, (mapPixels - view) * 4));
  } else if (moved < 0 && mapPixels > 0) {
    next = ((next % (mapPixels * 4)) + mapPixels * 4) % (mapPixels * 4);
  }
  origin = SaturateToInt32(next);
}

}  // namespace

void Zere_Character::ShiftAxis(bool horizontal, int32_t delta) {
  const int32_t h = gTileSize / 2;
  const int32_t forward = horizontal ? 6 : 2, back = horizontal ? 4 : 8, side = horizontal ? 2 : 6;
  int32_t& pos = horizontal ? x : y;
  int32_t& shift = horizontal ? shiftX : shiftY;
  int32_t& drawn = horizontal ? drawnX : drawnY;
  const int32_t otherShift = horizontal ? shiftY : shiftX;
  // The side cell beside the next half-tile must let the character's other shift through.
  auto sideBlocked = [&](int32_t step) {
    return otherShift > 0 && (horizontal ? !CanPass(MovedPosition(x, step), y, side)
                                         : !CanPass(x, MovedPosition(y, step), side));
  };
  // Each direction keeps its own tests until the whole distance is used, even when crossing into the next
  // half-tile leaves a remainder of the other sign.
  if (delta > 0) {
    do {
      if (!CanPass(x, y, forward) || sideBlocked(1)) {
        drawn = AddClamped(drawn, -4 * int64_t{shift});
        shift = 0;
        return;
      }
      if (int64_t{shift} + delta < h) {
        shift += delta;
        drawn = AddClamped(drawn, 4 * int64_t{delta});
        return;
      }
      pos = MovedPosition(pos, 1);
      halfTileCrossed = 1;
      drawn = AddClamped(drawn, 4 * int64_t{h});
      delta -= h;
    } while (delta != 0);
    return;
  }
  do {
    if (!CanPass(x, y, back) || sideBlocked(-1)) {
      const int32_t m = std::max(delta, -shift);  // back to the edge of its own cell
      drawn = AddClamped(drawn, 4 * int64_t{m});
      shift += m;
      return;
    }
    if (int64_t{shift} + delta >= 0) {
      shift += delta;
      drawn = AddClamped(drawn, 4 * int64_t{delta});
      return;
    }
    pos = MovedPosition(pos, -1);
    halfTileCrossed = 1;
    drawn = AddClamped(drawn, -4 * int64_t{h});
    delta += h;
  } while (delta != 0);
}

void Zere_Character::ShiftPixels(int32_t dx, int32_t dy) {
  pixelTotalX = AddClamped(pixelTotalX, dx);
  pixelTotalY = AddClamped(pixelTotalY, dy);
  const int32_t keptStep = stepSize;
  stepSize = 1;
  if (dx != 0 || dy != 0) pixelMoved = 1;
  const int32_t oldX = drawnX, oldY = drawnY;
  if (dx != 0) ShiftAxis(true, dx);
  if (dy != 0) ShiftAxis(false, dy);
  stepSize = keptStep;
  NotePositionChange();
  drawnDeltaX = AddClamped(drawnDeltaX, (int64_t{drawnX} - oldX) / 4);
  drawnDeltaY = AddClamped(drawnDeltaY, (int64_t{drawnY} - oldY) / 4);
  if (isPlayer && !gMapFrame.cameraLocked) FollowWithCamera(oldX, oldY);
}

void Zere_Character::FollowWithCamera(int32_t oldDrawnX, int32_t oldDrawnY) {
  const int32_t viewW = gScreenWidth / gScreenScale, viewH = gScreenHeight / gScreenScale;
  FollowAxis(gMap.displayX, drawnX, int64_t{drawnX} - oldDrawnX, gMapFrame.cameraOffsetX, viewW,
             gMap.GetWidth(), gMap.loopsX);
  FollowAxis(gMap.displayY, drawnY, int64_t{drawnY} - oldDrawnY, gMapFrame.cameraOffsetY, viewH,
             gMap.GetHeight(), gMap.loopsY);
}
