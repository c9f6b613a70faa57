// Turns, facing the player or a vector, and jumps.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "data/basic_data.h"
#include "map/character_offsets.h"
#include "map/character_settings.h"
#include "map/zere_character.h"
#include "map/zere_player.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kClockwise8[8] = {2, 1, 4, 7, 8, 9, 6, 3};
constexpr int32_t kClockwise4[4] = {2, 4, 8, 6};

// The next direction of a cycle, `step` places on (1 or -1); 0 when d is not in the cycle.
template <size_t N>
int32_t NextInCycle(const int32_t (&cycle)[N], int32_t d, int32_t step) {
  for (size_t i = 0; i < N; ++i) {
    if (cycle[i] == d) return cycle[(i + N + size_t(step + int32_t(N))) % N];
  }
  return 0;
}

// Offsets from the player's cell, counting a pixel shift of a quarter tile or more as the next half-tile.
void OffsetsToPlayer(const Zere_Character& c, int64_t& dx, int64_t& dy) {
  const int32_t a = gPlayer.shiftX >= gTileSize / 4 ? 1 : 0, b = gPlayer.shiftY >= gTileSize / 4 ? 1 : 0;
  dx = OffsetX(int64_t{c.x} - a, gPlayer.x);
  dy = OffsetY(int64_t{c.y} - b, gPlayer.y);
}

// The side a four-direction sheet shows for a diagonal: the horizontal part when it faces the opposite
// side, else the vertical part.
int32_t FourWayFacing(int32_t facing, int32_t horizontal, int32_t vertical) {
  return facing == (horizontal == 4 ? 6 : 4) ? horizontal : vertical;
}

}  // namespace

void Zere_Character::FaceDiagonal(int32_t d) {
  const int32_t h = (d == 1 || d == 7) ? 4 : 6, v = (d == 1 || d == 3) ? 2 : 8;
  Face(eightDirectionSheet ? d : FourWayFacing(direction, h, v));
}

void Zere_Character::TurnClockwise() {
  if (directionFixed) return;
  const int32_t next =
      eightDirectionSheet ? NextInCycle(kClockwise8, direction, 1) : NextInCycle(kClockwise4, direction, 1);
  if (next != 0) Face(next);
}

void Zere_Character::TurnCounterClockwise() {
  if (directionFixed) return;
  const int32_t next =
      eightDirectionSheet ? NextInCycle(kClockwise8, direction, -1) : NextInCycle(kClockwise4, direction, -1);
  if (next != 0) Face(next);
}

void Zere_Character::TurnTowardPlayer() {
  int64_t dx = 0, dy = 0;
  OffsetsToPlayer(*this, dx, dy);
  if ((dx == 0 && dy == 0) || directionFixed) return;
  const int64_t a = std::llabs(dx), b = std::llabs(dy);
  if (a == 0 || b == 0 || a > 3 * b || b > 3 * a) return Face(b < a ? (dx < 1 ? 6 : 4) : (dy >= 1 ? 8 : 2));
  const int32_t h = dx < 1 ? 6 : 4, v = dy < 1 ? 2 : 8;
  if (eightDirectionSheet) return Face(h == 6 ? (v == 2 ? 3 : 9) : (v == 2 ? 1 : 7));
  Face(FourWayFacing(direction, h, v));
}

void Zere_Character::TurnAwayFromPlayer() {
  int64_t dx = 0, dy = 0;
  OffsetsToPlayer(*this, dx, dy);
  const int64_t a = std::llabs(dx), b = std::llabs(dy);
  if (CharacterByte(BYTE_MOVE_DIRECTIONS) == 8 && gDataVersion >= 220) {
    if (a != 0 && b != 0 && b <= 3 * a && a <= 3 * b) {
      const int32_t h = dx < 1 ? 4 : 6, v = dy > 0 ? 2 : 8;
      if (eightDirectionSheet) return Face(h == 4 ? (v == 2 ? 1 : 7) : (v == 2 ? 3 : 9));
      return Face(FourWayFacing(direction, h, v));
    }
    return Face(a <= b ? (dy > 0 ? 2 : 8) : (dx > 0 ? 6 : 4));
  }
  Face(a <= b ? (dy >= 1 ? 2 : 8) : (dx > 0 ? 6 : 4));
}

void Zere_Character::FaceVector(int32_t dx, int32_t dy) {
  if (!eightDirectionSheet || directionFixed) return;
  static constexpr int32_t kSector[9] = {8, 9, 6, 3, 2, 1, 4, 7, 8};
  // -dy is negated as a whole number: (0, 0) gives atan2(0, 0) = 0, up, where a negated 0.0 would give down.
  const double tenths = std::atan2(double(dx), double(-int64_t{dy})) / 3.1415926535 * 1800;
  const int64_t k = (int64_t(std::trunc(tenths + 3600)) % 3600 + 225) / 450;
  direction = int16_t(kSector[std::clamp<int64_t>(k, 0, 8)]);
  framesSinceStep = 0;
}

void Zere_Character::Jump(int32_t dx, int32_t dy) {
  // Route arguments are literals of any size: the offsets and the distance are taken in 64 bits.
  const int64_t ddx = int64_t{stepSize} * dx, ddy = int64_t{stepSize} * dy;
  const int64_t tx = int64_t{x} + ddx, ty = int64_t{y} + ddy;
  if (ddx != 0 || ddy != 0) {
    const int64_t a = std::llabs(ddx), b = std::llabs(ddy);
    Face(a <= b ? (ddy < 0 ? 8 : 2) : (ddx >= 0 ? 6 : 4));
    if (tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX) return;
    if (!CanPass(int32_t(tx), int32_t(ty), 0)) return;
  }
  if (walkingAnimation || steppingAnimation) pattern = idlePattern;
  animationCounter = 0.0;
  savedDirection = 0;
  x = int32_t(tx);
  y = int32_t(ty);
  framesSinceStep = 0;
  NotePositionChange();
  const double distance = std::sqrt(double(ddx) * double(ddx) + double(ddy) * double(ddy));
  const int64_t half = (int64_t(distance) - speed + 15) / 2;
  jumpHalf = int32_t(std::clamp<int64_t>(half, INT32_MIN / 2, INT32_MAX / 2));
  jumpRemaining = 2 * jumpHalf;
}
