#pragma once
// The player character (gPlayer) with the five party followers that walk behind it. Each frame the play
// scene runs its movement pass (animation, followers, camera, routes, the touch scan at the end of a move)
// and its input pass (a step in the input direction, the confirm key); the start scans that set map events'
// start requests are in map/event_start_scans.h.

#include <cstdint>
#include <string>
#include <vector>

#include "map/zere_character.h"
#include "platform/made_in_main.h"

class Zere_Player : public Zere_Character {
 public:
  Zere_Player();
  explicit Zere_Player(platform::EmptyAtStart e) : Zere_Character(e) {}

  // The input pass (a step by the input direction, then the confirm key) and the movement pass, each when
  // asked (player_update.cpp).
  void Update(bool handleInput, bool move);
  // Every follower joins the player's cell and drawn position; the step history becomes 100 empty steps
  // and the pixel histories are emptied (party_followers.cpp).
  void GatherFollowers();
  // The followers' part of the movement pass.
  void UpdateFollowers();
  // False when (x, y) stepped in direction d leaves a map axis that does not loop; else CanPass.
  bool CanStep(int32_t x, int32_t y, int32_t d) const;
  // At a map entry: with the walking or stepping animation on, the pattern returns to the idle pattern;
  // the animation counter and the frames since the last step become 0.
  void ResetAnimation();

  // The player's save record with the party (player_save.cpp). Five followers are always written; a file
  // with another count gives five all the same (surplus records read and dropped, missing ones fresh).
  bool Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer);

  uint8_t stepped = 0;      // the position changed since the pass began; consumed by the touch scan
  uint8_t tightFollow = 0;  // followers repeat only the latest step, at once
  int32_t latestStep = 0;   // direction of the latest step, in tight follow
  uint8_t betweenCells = 0;  // kept when system variable 35 is read
  std::vector<Zere_Character> followers;  // members 2-6 of the party, ids -3..-7

 protected:
  // Keeps the step's direction for the followers: the latest one in tight follow, else newest first.
  void RecordStep(int32_t d) override;

 private:
  void InputStep();
  bool MayTakeInput();
  void MovePass(int32_t startX, int32_t startY, int32_t startDrawnX, int32_t startDrawnY, bool wasMoving);
  void WrapAroundLoops();
  void TouchAfterPixelShift();
};

extern Zere_Player gPlayer;

// Party follower k (1-5) as the party makes it: pass-through, a follower, id -2 - k.
Zere_Character MakeFollower(int32_t k);
