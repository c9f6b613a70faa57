/*
 * Reads byte and speed settings from gBasicData, giving 0 for entries beyond its lists, and scales
 * the shared threshold table in gCharacterRunState that AnimationThreshold then reads.
 */
#include "map/character_settings.h"

#include <algorithm>

#include "data/basic_data.h"

CharacterRunState gCharacterRunState;

int32_t CharacterByte(int index) {
  return index >= 0 && size_t(index) < gBasicData.bytes.size() ? gBasicData.Byte(index) : 0;
}

int32_t SpeedSetting(bool party, int32_t level) {
  const int index = (party ? SHORT_PLAYER_SPEED_0 : SHORT_EVENT_SPEED_0) + 2 * std::clamp(level, 0, 6);
  return size_t(index) < gBasicData.shorts.size() ? gBasicData.Short(index) : 0;
}

void PatchAnimationThresholdsOnce() {
  CharacterRunState& run = gCharacterRunState;
  if (run.thresholdsPatched || CharacterByte(BYTE_ANIMATION_PATTERNS) != 5) return;
  run.thresholdsPatched = true;
  std::array<int32_t, 7>& t = run.animationThresholds;
  // In whole numbers 6, 10, 16 and 24 become 3, 5, 8 and 12; below, 60 becomes 40 and 84 becomes
  // 63.
  for (int i = 1; i <= 4; ++i) t[size_t(i)] /= 2;
  t[5] = t[5] * 2 / 3;
  t[6] = t[6] * 3 / 4;
}

int32_t AnimationThreshold(int32_t speed) {
  return gCharacterRunState.animationThresholds[size_t(std::clamp(speed, 0, 6))];
}
