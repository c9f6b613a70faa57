#include "map/zere_player.h"

#include "state/startup_globals.h"

Zere_Player gPlayer;

namespace {

// Steps kept for the followers: five followers at the widest spacing the party setting gives.
constexpr size_t kStepHistoryLength = 256;

}  // namespace

Zere_Player::Zere_Player() { isPlayer = 1; }

void Zere_Player::Update(bool, bool) {}

void Zere_Player::MoveTo(int32_t toX, int32_t toY) {
  x = toX, y = toY;
  drawnX = int32_t(int64_t{x} * gTileSize * 2 + 4 * int64_t{shiftX});
  drawnY = int32_t(int64_t{y} * gTileSize * 2 + 4 * int64_t{shiftY});
  NotePositionChange();
}

void Zere_Player::GatherFollowers() {}
void Zere_Player::ResetAnimation() {}

void Zere_Player::RecordStep(int32_t d) {
  stepRecorded = 1;
  stepHistory.insert(stepHistory.begin(), d);
  if (stepHistory.size() > kStepHistoryLength) stepHistory.pop_back();
}
