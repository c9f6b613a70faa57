#pragma once
// The player character (gPlayer). Stand-in until the map subsystem lands: it keeps its position, and its
// operations do nothing else.

#include <cstdint>
#include <string>

class Zere_Player {
 public:
  // One update: the input step (walking, confirm key, touch) and the movement step, each when asked.
  void Update(bool inputStep, bool movementStep);
  void MoveTo(int32_t x, int32_t y);  // half-tiles
  void SetGraphic(const std::string& file);
  void ApplyZereSettings();
  void GatherFollowers();
  // Puts the walk animation back to its initial pattern and clears its counters.
  void ResetAnimation();

  int32_t x = 0, y = 0;  // half-tiles
  int16_t direction = 2;
  std::string graphic;
};

extern Zere_Player gPlayer;
