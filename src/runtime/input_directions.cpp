// The directions of the input update: the four held flags from keys, stick and POV, their resolution into
// axes, an eight-way digit and a four-way choice, and key repeat.

#include <algorithm>

#include "runtime/input_update.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace input_steps {
namespace {

// In the units of the stick axes, compared with the truncated length from StickOf: x = 30, y = 40
// gives 50 and just counts.
constexpr int32_t STICK_DIRECTION_MAGNITUDE = 50;

enum Dir { UP, DOWN, LEFT, RIGHT };

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// One direction's sources: stick sector (tenths of a degree), two keys, POV sectors (hundredths).
struct DirectionSource {
  int32_t stickLow, stickHigh, stickLow2, stickHigh2;
  int keyA, keyB;
  int32_t povLow, povHigh, povLow2, povHigh2;
};

// The rows must keep the order of Dir, whose values index them. Neighbouring sectors overlap so
// that a diagonal holds two directions: a stick angle of 2250 lies in the rows of up and left, a
// hat at 4500 in those of up and right. Right needs two stick sectors because its range wraps past
// 0; a row with a single sector repeats it.
constexpr DirectionSource kSources[4] = {
    {2025, 3375, 2025, 3375, 200, 72, 0, 4500, 31500, 36000},
    {225, 1575, 225, 1575, 208, 80, 13500, 22500, 13500, 22500},
    {1125, 2475, 1125, 2475, 203, 75, 22500, 31500, 22500, 31500},
    {0, 675, 2925, 3599, 205, 77, 4500, 13500, 4500, 13500},
};

bool Held(const DirectionSource& s, const InputState& in, bool devices, StickPolar stick) {
  const bool stickOn = gSystem.analogDirections && stick.magnitude >= STICK_DIRECTION_MAGNITUDE &&
                       (InRange(stick.angle, s.stickLow, s.stickHigh) ||
                        InRange(stick.angle, s.stickLow2, s.stickHigh2));
  const bool povOn = in.povUsable && gSystem.povDirections &&
                     (InRange(in.pov, s.povLow, s.povHigh) || InRange(in.pov, s.povLow2, s.povHigh2));
  // `devices` gates only the stick and the keys; the hat depends on povUsable and povDirections
  // instead.
  return (devices && (stickOn || in.keys[s.keyA] || in.keys[s.keyB])) || povOn;
}

// Resolves one axis: of two opposite directions held together the one pressed later wins.
void ResolveAxis(uint8_t& a, uint8_t& b, bool heldA, bool heldB, bool edgeA, bool edgeB) {
  // With left held, a press of right sets b and clears a; once right is released with left still
  // held, a comes back. While both stay held without a new press no branch runs, so the earlier
  // choice stands. If both are pressed in one update the second block wins: down beats up, right
  // beats left.
  if (edgeA) {
    a = 1, b = 0;
  } else if (!heldA) {
    a = 0;
    if (heldB) b = 1;
  }
  if (edgeB) {
    b = 1, a = 0;
  } else if (!heldB) {
    b = 0;
    if (heldA) a = 1;
  }
}

int32_t EightWay(const InputState& in) {
  if (in.axisUp) return in.axisLeft ? 7 : in.axisRight ? 9 : 8;
  if (in.axisDown) return in.axisLeft ? 1 : in.axisRight ? 3 : 2;
  if (in.axisLeft) return 4;
  if (in.axisRight) return 6;
  return 0;
}

// The single direction of direction4: a new press takes it; a release hands it to another held one.
void ChooseFour(InputState& in, const bool held[4], const bool edge[4]) {
  uint8_t* flag[4] = {&in.dir4Up, &in.dir4Down, &in.dir4Left, &in.dir4Right};
  // The opposite direction is tried first, then the two of the other axis.
  static constexpr Dir kHandTo[4][3] = {
      {DOWN, LEFT, RIGHT}, {UP, LEFT, RIGHT}, {RIGHT, UP, DOWN}, {LEFT, UP, DOWN}};
  for (int d = 0; d < 4; ++d) {
    if (edge[d]) {
      for (int o = 0; o < 4; ++o) *flag[o] = o == d;
    } else if (!held[d]) {
      *flag[d] = 0;
      // Hand over only when no direction is chosen any more. With left held and up chosen,
      // releasing up finds down not held and passes the choice to left, so direction4 becomes 4.
      if (*flag[0] || *flag[1] || *flag[2] || *flag[3]) continue;
      for (Dir next : kHandTo[d])
        if (held[next]) {
          *flag[next] = 1;
          break;
        }
    }
  }
  static constexpr int32_t kDigit[4] = {8, 2, 4, 6};
  in.direction4 = 0;
  for (int d = 0; d < 4; ++d)
    if (*flag[d]) {
      in.direction4 = kDigit[d];
      break;
    }
}

// With delay 20 and interval 5 this is true at 20, 25, 30 and so on. The interval must not be 0;
// ApplyKeyRepeat keeps it at 1 or more.
bool ReachesRepeatStep(int32_t counter, int32_t delay, int32_t interval) {
  return counter == delay || (counter > delay && (counter - delay) % interval == 0);
}

}  // namespace

// Virtual directions count even in an inactive window or when the direction is not accepted.
void LiveDirections(InputState& in, bool active, StickPolar stick) {
  const uint8_t virtualFlag[4] = {in.virtualUp, in.virtualDown, in.virtualLeft, in.virtualRight};
  const uint8_t accepted[4] = {in.acceptUp, in.acceptDown, in.acceptLeft, in.acceptRight};
  uint8_t* held[4] = {&in.upHeld, &in.downHeld, &in.leftHeld, &in.rightHeld};
  for (int d = 0; d < 4; ++d)
    *held[d] = virtualFlag[d] || Held(kSources[d], in, active && accepted[d], stick);
}

void ResolveDirections(InputState& in, InputMemory& memory) {
  const bool held[4] = {in.upHeld != 0, in.downHeld != 0, in.leftHeld != 0, in.rightHeld != 0};
  uint8_t* remembered[4] = {&memory.up, &memory.down, &memory.left, &memory.right};
  bool edge[4];
  for (int d = 0; d < 4; ++d) edge[d] = Edge(held[d], *remembered[d]);

  memory.count += 1;
  ResolveAxis(in.axisUp, in.axisDown, held[UP], held[DOWN], edge[UP], edge[DOWN]);
  ResolveAxis(in.axisLeft, in.axisRight, held[LEFT], held[RIGHT], edge[LEFT], edge[RIGHT]);
  in.direction = EightWay(in);
  // The update in which a direction starts or changes has count 0, so the repeat delay is measured
  // from there.
  if (in.direction == 0 || in.direction != memory.direction) memory.count = 0;
  ChooseFour(in, held, edge);
  in.vertical = in.axisUp ? 8 : in.axisDown ? 2 : 0;
  in.horizontal = in.axisLeft ? 4 : in.axisRight ? 6 : 0;

  in.upPressed = edge[UP], in.downPressed = edge[DOWN];
  in.leftPressed = edge[LEFT], in.rightPressed = edge[RIGHT];
  static constexpr int32_t kDigit[4] = {8, 2, 4, 6};
  in.direction4Pressed = 0;
  // Of several presses in one update the last index wins, as in ChooseFour.
  for (int d = 0; d < 4; ++d)
    if (edge[d]) in.direction4Pressed = kDigit[d];
  in.directionChanged = in.direction != memory.direction ? in.direction : 0;
  in.directionRepeat = in.directionChanged;
  in.direction4Repeat = in.direction4Pressed;
  in.verticalPressed = (in.vertical == 8 && in.upPressed) ? 8 : (in.vertical == 2 && in.downPressed) ? 2 : 0;
  in.horizontalPressed =
      (in.horizontal == 4 && in.leftPressed) ? 4 : (in.horizontal == 6 && in.rightPressed) ? 6 : 0;
  in.verticalRepeat = in.verticalPressed;
  in.horizontalRepeat = in.horizontalPressed;
}

// Must run after ResolveDirections, whose press values stay in the repeat fields between repeat
// steps. The settings are divided by the frame step: a delay of 20 with step 2 is 10 updates.
void ApplyKeyRepeat(InputState& in, InputMemory& memory) {
  const int32_t step = std::max(1, gFrameStep);
  const int32_t delay = std::max(1, gSystem.keyRepeatDelay / step);
  const int32_t interval = std::max(1, gSystem.keyRepeatInterval / step);
  in.confirmRepeat = ReachesRepeatStep(in.confirmHoldFrames, delay, interval);
  in.cancelRepeat = ReachesRepeatStep(in.cancelHoldFrames, delay, interval);
  if (ReachesRepeatStep(memory.count, delay, interval)) {
    in.direction4Repeat = in.direction4;
    in.directionRepeat = in.direction;
    in.verticalRepeat = in.vertical;
    in.horizontalRepeat = in.horizontal;
  }
  // Stored last, because ResolveDirections still compares with the previous update's direction.
  memory.direction = in.direction;
}

}  // namespace input_steps
