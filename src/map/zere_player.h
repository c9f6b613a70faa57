#pragma once
// The player character (gPlayer) and the party followers. The player's input, the followers' walk and the
// start scans come with the player; here it is a character that records its steps.

#include <cstdint>
#include <string>
#include <vector>

#include "map/zere_character.h"

class Zere_Player : public Zere_Character {
 public:
  Zere_Player();

  // One update: the input step (walking, confirm key, touch) and the movement step, each when asked.
  void Update(bool inputStep, bool movementStep);
  using Zere_Character::MoveTo;
  // Places the player on half-tile (x, y) as a map entry asks (not clamped to the map).
  void MoveTo(int32_t x, int32_t y);
  void GatherFollowers();
  // Puts the walk animation back to its initial pattern and clears its counters.
  void ResetAnimation();

  // The player's save record with the party (player_save.cpp). Five followers are always written; a file
  // with another count gives five all the same (surplus records read and dropped, missing ones fresh).
  bool Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer);

  uint8_t tightFollow = 0;  // followers repeat only the latest step, at once
  std::vector<Zere_Character> followers;  // up to five, members 1-5 of the party

 protected:
  // Keeps the step's direction for the followers, newest first.
  void RecordStep(int32_t d) override;
};

extern Zere_Player gPlayer;
