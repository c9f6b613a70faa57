#pragma once
// The game-wide character settings of the basic data as the characters read them, and the animation
// thresholds, which belong to the run: patched once for five-pattern sheets and kept across title restarts.

#include <array>
#include <cstdint>

// Byte setting `index` of the basic data; 0 when the basic data has no such byte.
int32_t CharacterByte(int index);
// Quarter pixels per tick of speed level `level` (clamped to 0..6): the player's list when `party` is set,
// else the map events' list.
int32_t SpeedSetting(bool party, int32_t level);

struct CharacterRunState {
  std::array<int32_t, 7> animationThresholds{0, 6, 10, 16, 24, 60, 84};
  bool thresholdsPatched = false;
};

// Lives for the whole run; only tests assign it afresh.
extern CharacterRunState gCharacterRunState;

// The first call in a game whose sheets have five patterns shortens the thresholds, once per run.
void PatchAnimationThresholdsOnce();
// Threshold of animation speed `speed` (clamped to 0..6).
int32_t AnimationThreshold(int32_t speed);
