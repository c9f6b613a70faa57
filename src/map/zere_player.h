#pragma once
// The player character (gPlayer) and the party followers. Stand-in until the map subsystem lands: it keeps
// its position, and its operations do nothing else.

#include <cstdint>
#include <string>
#include <vector>

#include "map/zere_character.h"

class Zere_Player : public Zere_Character {
 public:
  // One update: the input step (walking, confirm key, touch) and the movement step, each when asked.
  void Update(bool inputStep, bool movementStep);
  void MoveTo(int32_t x, int32_t y);  // half-tiles
  void ApplyZereSettings();
  void GatherFollowers();
  // Puts the walk animation back to its initial pattern and clears its counters.
  void ResetAnimation();

  std::vector<Zere_Character> followers;  // up to five, members 1-5 of the party
};

extern Zere_Player gPlayer;
