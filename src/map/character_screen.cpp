// Where a character is drawn: its screen position from the drawn position, the display origin, the loop
// flags, the jump arc, its height and the vibration (added in 64 bits: a command may set any amplitude).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "map/character_settings.h"
#include "map/map_frame_context.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

namespace {

// Quarter pixels to pixels, rounded up for either sign.
int32_t CeilQuarter(int64_t d) { return int32_t(d >= 0 ? (d + 3) / 4 : d / 4); }

// The top bound of the rows drawn: above the screen when the extended rows are on.
int32_t TopBound() {
  if (gMapFrame.extendedRows < 1) return 0;
  const int64_t bound = (int64_t{gMapFrame.firstDrawnRow} + 1) * gTileSize * 4;
  return bound < 0 ? int32_t(bound < INT32_MIN ? INT32_MIN : bound) : 0;
}

// Adds whole map heights until sy is no longer above the bound; a map without rows adds nothing.
int32_t RaiseToBound(int32_t sy, int32_t bound, int32_t mapPixels) {
  if (mapPixels <= 0) return sy;
  if (sy < bound) sy += int32_t((int64_t{bound} - sy + mapPixels - 1) / mapPixels * mapPixels);
  return sy;
}

}  // namespace

bool Zere_Character::IsMoving() {
  const int64_t cellX = int64_t{x} * gTileSize * 2, cellY = int64_t{y} * gTileSize * 2;
  moving = !(drawnX - 4 * int64_t{shiftX} == cellX && drawnY - 4 * int64_t{shiftY} == cellY);
  return moving;
}

int32_t Zere_Character::GetScreenX(bool wrap) const {
  const int32_t t = gTileSize, mapPixels = gMap.GetWidth() * t;
  int32_t sx = CeilQuarter(int64_t{drawnX} - gMap.displayX) + t / 2;
  if (wrap && gMap.loopsX) sx = RaiseToBound(sx, 0, mapPixels);
  if (gMap.loopsX) {
    const int32_t view = gScreenWidth / gScreenScale;
    const int32_t margin = (mapPixels - view) / 2;
    if (sx > std::max(0, margin) + view) sx -= mapPixels;
  }
  return SaturateToInt32(int64_t{sx} + vibration[5]);
}

int32_t Zere_Character::GetScreenBaseY() const {
  const int32_t t = gTileSize, mapPixels = gMap.GetHeight() * t;
  int32_t sy = CeilQuarter(int64_t{drawnY} - gMap.displayY) + t;
  const int32_t bound = TopBound();
  if (gMap.loopsY) {
    sy = RaiseToBound(sy, bound, mapPixels);
    const int32_t limit = mapPixels - gMap.displayY / 4;
    if (sy > limit) {
      sy -= mapPixels;
      if (sy <= bound) sy += mapPixels;
    }
    if (sy > mapPixels) sy -= mapPixels;
  }
  return SaturateToInt32(int64_t{sy} + vibration[6]);
}

int32_t Zere_Character::GetScreenY(bool wrap) const {
  const int32_t t = gTileSize, mapPixels = gMap.GetHeight() * t;
  // The arc is 0 at both ends of a jump and highest in its middle; literal jump lengths can be large.
  const int64_t a = std::abs(int64_t{jumpRemaining} - jumpHalf), half = jumpHalf;
  const int64_t divisor = std::max(1, 160 / t);
  const int64_t arc = 3 * (a * a - half * half) / divisor;
  int64_t sy64 = arc + CeilQuarter(int64_t{drawnY} - gMap.displayY) - height + t;
  int32_t sy = int32_t(std::clamp<int64_t>(sy64, INT32_MIN / 2, INT32_MAX / 2));
  const int32_t bound = TopBound();
  if (wrap && gMap.loopsY) sy = RaiseToBound(sy, bound, mapPixels);
  if (gMap.loopsY) {
    if (sy > mapPixels) sy -= mapPixels;
    if (sy <= bound) sy += mapPixels;
  }
  return SaturateToInt32(int64_t{sy} + vibration[6]);
}
