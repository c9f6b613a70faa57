// The party followers: each repeats the player's step from the step history (or the latest step in tight
// follow) and its pixel shifts from the pixel histories, spaced by the follower setting.

#include <algorithm>
#include <cstdint>

#include "map/map_frame_context.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr size_t kGatheredHistory = 100;

// The shadow of follower k (1-5): its own setting, -1 the player's, below -1 none.
uint8_t FollowerShadow(size_t k) {
  const int32_t own = k - 1 < gSystem.valueList.size() ? gSystem.valueList[k - 1] : -1;
  if (own == -1) return uint8_t(gSystem.partySharedValue);
  return own < -1 ? 255 : uint8_t(own);
}

// A follower standing on its cell comes back onto the map on a looping axis.
void WrapOnCell(int32_t& cell, int32_t& drawn, int32_t tiles) {
  if (tiles <= 0 || int64_t{drawn} != int64_t{cell} * gTileSize * 2) return;
  const int64_t span = 2 * int64_t{tiles};
  cell = int32_t(((int64_t{cell} + span) % span + span) % span);
  drawn = int32_t(int64_t{cell} * gTileSize * 2);
}

}  // namespace

void Zere_Player::GatherFollowers() {
  for (Zere_Character& f : followers) {
    f.x = x, f.y = y;
    f.drawnX = drawnX, f.drawnY = drawnY;
    f.shiftX = shiftX, f.shiftY = shiftY;
  }
  stepHistory.assign(kGatheredHistory, 0);
  pixelHistoryX.clear();
  pixelHistoryY.clear();
}

void Zere_Player::UpdateFollowers() {
  const bool shown = gMapFrame.followersShown != 0;
  const size_t spacing = size_t(std::max<int32_t>(1, gSystem.followerSetting));
  for (size_t k = 1; k <= followers.size(); ++k) {
    Zere_Character& f = followers[k - 1];
    if (shown) f.speed = speed;
    if (f.optionBytes.empty()) f.optionBytes.resize(1);
    f.optionBytes[0] = FollowerShadow(k);
    if (shown && stepRecorded) {
      int32_t d = 0;
      if (tightFollow) {
        d = latestStep;
      } else if (stepHistory.size() > k * spacing) {
        d = stepHistory[k * spacing];
      }
      f.MoveInDirection(d, true);
    }
    if (shown && pixelHistoryChanged) {
      int32_t dx = 0, dy = 0;
      const size_t at = tightFollow ? 0 : k * std::max<size_t>(1, 3 * spacing);
      const bool available = tightFollow ? pixelHistoryX.size() > 1 : pixelHistoryX.size() > at;
      if (available && pixelHistoryY.size() > at) dx = pixelHistoryX[at], dy = pixelHistoryY[at];
      f.ShiftPixels(dx, dy);
      f.FaceVector(dx, dy);
    }
    f.Update();
    if (gMap.loopsX) WrapOnCell(f.x, f.drawnX, gMap.GetWidth());
    if (gMap.loopsY) WrapOnCell(f.y, f.drawnY, gMap.GetHeight());
  }
  if (stepRecorded && !tightFollow && !stepHistory.empty()) stepHistory.pop_back();
  if (pixelHistoryChanged && !tightFollow && pixelHistoryX.size() > 18 * spacing) {
    pixelHistoryX.pop_back();
    if (!pixelHistoryY.empty()) pixelHistoryY.pop_back();
  }
  stepRecorded = 0;
  pixelHistoryChanged = 0;
}
