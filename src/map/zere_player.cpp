/*
 * Builds the player with its five followers, tests steps against the map's edges and passability,
 * and records the steps taken.
 */
#include "map/zere_player.h"

#include "map/zere_map.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

Zere_Player gPlayer{platform::kEmptyAtStart};

namespace {

const platform::MadeInMain kMadePlayer([] { gPlayer = Zere_Player(); });

constexpr int32_t kFollowerCount = 5;
// A safety bound only: the followers' update keeps the history at the length the gathering gave it.
constexpr size_t kStepHistoryLimit = 4096;

}  // namespace

Zere_Player::Zere_Player() {
  ApplyZereSettings();
  SetGraphic("");
  isPlayer = 1;
  slideAlongWalls = 1;
  optionBytes[0] = uint8_t(gSystem.partySharedValue);
  shadowLoaded = -1;
  for (int32_t k = 1; k <= kFollowerCount; ++k) followers.push_back(MakeFollower(k));
}

Zere_Character MakeFollower(int32_t k) {
  Zere_Character follower;
  follower.passThrough = 1;
  follower.isFollower = 1;
  // Followers 1 to 5 get the ids -3 to -7.
  follower.id = -2 - k;
  return follower;
}

void Zere_Player::ResetAnimation() {
  if (walkingAnimation || steppingAnimation) pattern = idlePattern;
  animationCounter = 0.0;
  framesSinceStep = 0;
}

bool Zere_Player::CanStep(int32_t fromX, int32_t fromY, int32_t d) const {
  // The sums are 64-bit so that a step from the end of the int range cannot overflow. On a map 20
  // tiles wide, tx may be 0 to 39; a looping axis skips this edge test.
  const int64_t tx = int64_t{fromX} + StepDx(d, stepSize), ty = int64_t{fromY} + StepDy(d, stepSize);
  if (!gMap.loopsX && (tx < 0 || tx >= 2 * int64_t{gMap.GetWidth()})) return false;
  if (!gMap.loopsY && (ty < 0 || ty >= 2 * int64_t{gMap.GetHeight()})) return false;
  return CanPass(fromX, fromY, d);
}

void Zere_Player::RecordStep(int32_t d) {
  stepRecorded = 1;
  // Tight following needs just the latest step; otherwise steps are stored newest first, so
  // pop_back drops the oldest.
  if (tightFollow) {
    latestStep = d;
    return;
  }
  stepHistory.insert(stepHistory.begin(), d);
  if (stepHistory.size() > kStepHistoryLimit) stepHistory.pop_back();
}
