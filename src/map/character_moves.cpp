// Composite steps: a random step, a step toward or away from the player, toward another character or a
// tile, and a step backward.

#include <cstdint>
#include <cstdlib>

#include "data/basic_data.h"
#include "map/character_offsets.h"
#include "map/character_settings.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/random.h"
#include "state/startup_globals.h"

namespace {

// On four-direction games an equal distance on both axes is broken at random.
void BreakTie(int64_t& a, int64_t& b) {
  // The extra one only settles the caller's comparison; the step directions still come from the
  // signed offsets.
  if (a != b) return;
  if (NextRandom(RANDOM_NEXT, 0) % 2 == 0) {
    ++a;
  } else {
    ++b;
  }
}

// The first step along one axis; the other axis when that left the character standing.
void StepAxisThenOther(Zere_Character& c, int32_t first, int64_t other, int32_t otherDirection) {
  c.MoveInDirection(first, true);
  // IsMoving compares the drawn position with the cell afresh, so it stays false when a standing
  // character's first step was refused.
  if (!c.IsMoving() && other != 0) c.MoveInDirection(otherDirection, true);
}

// Offsets are the character's own position minus the target's, so a positive dx means the target
// lies to the left: from x 10 to a target at 6, dx is 4 and direction 4 closes in.
void StepByOffsets(Zere_Character& c, int64_t dx, int64_t dy) {
  const int32_t directions = CharacterByte(BYTE_MOVE_DIRECTIONS);
  if (directions == 8) {
    c.slideRequest = 1;
    if (dx == 0) return c.MoveInDirection(dy > 0 ? 8 : 2, true);
    if (dy == 0) return c.MoveInDirection(dx > 0 ? 4 : 6, true);
    if (dx < 1) return c.MoveInDirection(dy > 0 ? 9 : 3, true);
    return c.MoveInDirection(dy > 0 ? 7 : 1, true);
  }
  // Any other setting takes no step, though MoveToward still reports true.
  if (directions != 4) return;
  int64_t a = std::llabs(dx), b = std::llabs(dy);
  BreakTie(a, b);
  // With dx -6 and dy 2 this tries 6 first, then 8 if the character is still standing.
  if (a > b) return StepAxisThenOther(c, dx < 1 ? 6 : 4, dy, dy > 0 ? 8 : 2);
  StepAxisThenOther(c, dy < 1 ? 2 : 8, dx, dx > 0 ? 4 : 6);
}

// The character `a` names for MoveToward: -2 the player, -3..-7 a follower, 0 and above a map event.
const Zere_Character* TargetCharacter(int32_t a) {
  if (a == -2) return &gPlayer;
  if (a <= -3 && a >= -7) {
    const size_t k = size_t(-a - 3);
    return k < gPlayer.followers.size() ? &gPlayer.followers[k] : nullptr;
  }
  if (a < 0) return nullptr;
  const int32_t index = gMap.FindEvent(a);
  return index < 0 ? nullptr : &gMap.events[size_t(index)];
}

}  // namespace

// Positions count half-tiles, so one lap is twice mapTiles. On a looping 20-tile axis d 38 becomes
// -2, while d 20 stays 20 because the comparison is strict. At most one lap is corrected.
int64_t WrappedOffset(int64_t d, int32_t mapTiles, bool loops) {
  if (!loops) return d;
  const int64_t span = 2 * int64_t{mapTiles};
  if (std::llabs(d - span) < std::llabs(d)) d -= span;
  if (std::llabs(d + span) < std::llabs(d)) d += span;
  return d;
}

int64_t OffsetX(int64_t from, int64_t to) { return WrappedOffset(from - to, gMap.GetWidth(), gMap.loopsX); }
int64_t OffsetY(int64_t from, int64_t to) { return WrappedOffset(from - to, gMap.GetHeight(), gMap.loopsY); }

void Zere_Character::MoveRandom() {
  static constexpr int32_t kEight[8] = {2, 4, 6, 8, 1, 3, 7, 9};
  const int32_t directions = CharacterByte(BYTE_MOVE_DIRECTIONS);
  // This also keeps a missing setting, which reads as 0, out of the modulo below.
  if (directions != 8 && directions != 4) return;
  // With four directions the remainder reaches only the first four entries, so the straight ones
  // must stay in front.
  MoveInDirection(kEight[NextRandom(RANDOM_NEXT, 0) % directions], false);
}

void Zere_Character::MoveTowardPlayer() {
  const int64_t dx = OffsetX(x, gPlayer.x), dy = OffsetY(y, gPlayer.y);
  if (dx == 0 && dy == 0) return;
  StepByOffsets(*this, dx, dy);
}

void Zere_Character::MoveAwayFromPlayer() {
  const int64_t dx = OffsetX(x, gPlayer.x), dy = OffsetY(y, gPlayer.y);
  if (dx == 0 && dy == 0) return;
  int64_t a = std::llabs(dx), b = std::llabs(dy);
  if (CharacterByte(BYTE_MOVE_DIRECTIONS) == 8 && gDataVersion >= 220) {
    slideRequest = 1;
    if (a == 0) return MoveInDirection(dy > 0 ? 2 : 8, true);
    if (b == 0) return MoveInDirection(dx > 0 ? 6 : 4, true);
    // The step is diagonal while neither distance exceeds three times the other: 2 and 6 go
    // diagonally, 2 and 7 go straight along the longer axis.
    if (b <= 3 * a && a <= 3 * b) {
      if (dx < 1) return MoveInDirection(dy > 0 ? 1 : 7, true);
      return MoveInDirection(dy > 0 ? 3 : 9, true);
    }
    if (a > b) return MoveInDirection(dx > 0 ? 6 : 4, true);
    return MoveInDirection(dy > 0 ? 2 : 8, true);
  }
  BreakTie(a, b);
  if (a > b) return StepAxisThenOther(*this, dx < 1 ? 4 : 6, dy, dy > 0 ? 2 : 8);
  StepAxisThenOther(*this, dy < 1 ? 8 : 2, dx, dx > 0 ? 6 : 4);
}

bool Zere_Character::MoveToward(bool byCharacter, int32_t a, int32_t b) {
  int64_t tx = 2 * int64_t{a}, ty = 2 * int64_t{b};
  if (byCharacter) {
    if (gMap.events.empty() || a == -1) return false;
    const Zere_Character* target = TargetCharacter(a);
    if (!target) return false;
    // A shift of half a half-tile or more counts as the next half-tile, so the aim is the nearer
    // one.
    tx = int64_t{target->x} + (target->shiftX >= gTileSize / 4 ? 1 : 0);
    ty = int64_t{target->y} + (target->shiftY >= gTileSize / 4 ? 1 : 0);
  }
  const int64_t dx = OffsetX(x, tx), dy = OffsetY(y, ty);
  if (dx == 0 && dy == 0) return false;
  StepByOffsets(*this, dx, dy);
  return true;
}

void Zere_Character::MoveBackward() {
  if (direction < 1 || direction > 9 || direction == 5) return;
  const uint8_t fixed = directionFixed;
  directionFixed = 1;
  // Opposite directions add up to 10, so 2 gives 8 and 7 gives 3. The earlier directionFixed is
  // put back afterwards, so a character already fixed stays so.
  MoveInDirection(10 - direction, false);
  directionFixed = fixed;
}
