// A map event's frame: the erase fade, automatic movement, the touch tests, the loop wrap and its parallel
// page.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "data/basic_data.h"
#include "map/character_offsets.h"
#include "map/character_settings.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/random.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// One looping axis: the position comes back into 0..2N-1 once its drawn position has caught up.
void WrapAxis(int32_t& cell, int32_t& drawn, int32_t tiles) {
  // With no tiles the span would be 0 and the loops below could never end.
  if (tiles <= 0) return;
  const int64_t span = 2 * int64_t{tiles}, drawnSpan = int64_t{tiles} * gTileSize * 4;
  int64_t c = cell, d = drawn;
  // Cell and drawn position shift by the same distance, so a slide goes on without a jump. With 20
  // tiles of 32 pixels, cell -1 and drawn 0 become 39 and 2560, still 64 drawn units apart.
  while (c < 0 && d >= c * gTileSize * 2) {
    c += span;
    d += drawnSpan;
  }
  while (c >= span && d <= c * gTileSize * 2) {
    c -= span;
    d -= drawnSpan;
  }
  cell = int32_t(c);
  drawn = int32_t(d);
}

// Switches the touch test of the steps on while it lives.
class TouchingSteps {
 public:
  explicit TouchingSteps(uint8_t& flag) : flag_(flag), was_(flag) { flag_ = 1; }
  // Puts back the earlier value rather than 0, so an inner guard doesn't switch the test off for
  // an outer one.
  ~TouchingSteps() { flag_ = was_; }
  TouchingSteps(const TouchingSteps&) = delete;
  TouchingSteps& operator=(const TouchingSteps&) = delete;

 private:
  uint8_t& flag_;
  uint8_t was_;
};

}  // namespace

// The order matters: the pixel touch test reads the pixel totals before they are cleared, and the
// wrap comes before CheckTouchHere, which compares positions without wrapping.
void Zere_Event::Update() {
  UpdateErase();
  Zere_Character::Update();
  // The wait grows with the square: frequency 3 gives 180, and the move comes only once
  // framesSinceStep exceeds that.
  const int64_t period = 20 * int64_t{frequency} * frequency;
  if ((gSystem.moveDuringEvents || !MainInterpreterRunsEvent()) && period < framesSinceStep) {
    MoveAutomatically();
  }
  CheckPixelTouch();
  WrapAroundLoops();
  CheckTouchHere();
  pixelMoved = halfTileCrossed = pixelTotalX = pixelTotalY = drawnDeltaX = drawnDeltaY = 0;
  // Last: the page's commands may change the map, this event included.
  if (parallel && eraseLength == -1 && gMapEventInterpreters.runParallel)
    gMapEventInterpreters.runParallel(*this);
}

// An eraseLength of -1 means no fade is running. The graphic goes in the first update that finds
// eraseTicks below 1; until then opacity falls in proportion, for example 255 * 29 / 30 = 246 with
// 29 of 30 ticks left.
void Zere_Event::UpdateErase() {
  if (eraseLength == -1 || erased) return;
  if (eraseTicks < 1) {
    SetGraphic("");
    layeredGraphics.clear();
    layersChanged = 1;
    erased = 1;
    Refresh(0);
  }
  eraseTicks -= gFrameStep;
  // Past the fade's end the value goes below 0; drawing clamps it.
  opacity = int16_t(int64_t{eraseOpacity} * eraseTicks / std::max(1, eraseLength));
}

void Zere_Event::MoveAutomatically() {
  if (moveType == 1) {
    RunCustomRoute();
  } else if (moveType == 2) {
    // Four results in six take a random step, one goes forward, and one only restarts the wait, so
    // the event pauses for another period.
    const int32_t r = NextRandom(RANDOM_NEXT, 0) % 6;
    if (r <= 3) MoveRandom();
    if (r == 4) MoveForward();
    if (r == 5) framesSinceStep = 0;
  } else if (moveType == 3) {
    const int64_t dx = OffsetX(x, gPlayer.x), dy = OffsetY(y, gPlayer.y);
    // Offsets of 12 and 8 add up to 20 and give a random step; 12 and 7 still let the event follow
    // the player.
    if (std::llabs(dx) + std::llabs(dy) >= 20) {
      MoveRandom();
      return;
    }
    const int32_t r = NextRandom(RANDOM_NEXT, 0) % 6;
    if (r <= 3) {
      MoveTowardPlayer();
    } else if (r == 4) {
      MoveRandom();
    } else {
      MoveForward();
    }
  }
}

void Zere_Event::StepWithTouch(int32_t d, bool turn) {
  // The guard needs a name: an unnamed temporary would be destroyed before the step runs.
  const TouchingSteps on(touchOnSteps);
  MoveInDirection(d, turn);
}

void Zere_Event::MoveRandom() {
  const TouchingSteps on(touchOnSteps);
  Zere_Character::MoveRandom();
}

void Zere_Event::MoveTowardPlayer() {
  const TouchingSteps on(touchOnSteps);
  Zere_Character::MoveTowardPlayer();
}

void Zere_Event::MoveForward() {
  // Direction 5 and values outside 1 to 9 have no forward, so no step is taken.
  if (direction >= 1 && direction <= 9 && direction != 5) StepWithTouch(direction, false);
}

// Tests the cell the step leads to when the step is blocked, or when the event has a touch range
// and can reach the player without being blocked.
void Zere_Event::TouchBeforeStep(int32_t d) {
  if (!CanPass(x, y, d) || TouchRangeX() != 0 || TouchRangeY() != 0) {
    CheckEventTouch(MovedPosition(x, StepDx(d, stepSize)), MovedPosition(y, StepDy(d, stepSize)));
  }
}

bool Zere_Event::CanBeEntered() const {
  const int32_t s = CharacterByte(BYTE_STEP_SIZE) == 1 ? 2 : 1;
  // Being hidden or pass-through is not enough: the ground under the event must be passable too.
  return (!IsVisible() || passThrough) && gMap.IsPassable(x, y, 0, s, 0);
}

// The player within the touch range around (cx, cy); `belowReach` widens the range below by that much.
bool Zere_Event::PlayerInTouchRange(int32_t cx, int32_t cy, int32_t belowReach) const {
  const int64_t rx = TouchRangeX(), ry = TouchRangeY(), pc = gPlayer.collisionUp ? 1 : 0;
  const int64_t px = gPlayer.x, py = gPlayer.y;
  // Columns reach one half-tile further on both sides. With zero ranges, a cell of (10, 10),
  // belowReach 1 and no player collisionUp, the player matches at x 9 to 11 and y 10 to 11.
  return cy - ry - pc <= py && py - belowReach <= cy + ry && cx - rx - 1 <= px && px <= cx + rx + 1;
}

void Zere_Event::CheckEventTouch(int32_t toX, int32_t toY) {
  if (MainInterpreterRunsEvent()) return;
  // Only an event stored in the live list may start; a copy held elsewhere is ignored.
  if (gMap.events.empty() || this < gMap.events.data() || this >= gMap.events.data() + gMap.events.size()) {
    return;
  }
  // Events that can be entered are left to CheckTouchHere, which demands the opposite, so the two
  // tests split the event touch kind between them.
  if (startKind != 4 || jumpRemaining >= 1 || CanBeEntered()) return;
  if (PlayerInTouchRange(toX, toY, gPlayer.collisionUp ? 1 : 0)) RequestStart();
}

void Zere_Event::CheckTouchHere() {
  if (startKind == 4 && !MainInterpreterRunsEvent() && jumpRemaining < 1) {
    const int32_t p = collisionUp ? 0 : (gPlayer.collisionUp ? 1 : 0);
    if (PlayerInTouchRange(x, y, p) && CanBeEntered()) RequestStart();
  }
  // Outside the test above, so the request is set even while the main interpreter runs an event.
  if (startKind == 1 && !commands.empty() && eraseLength == -1) startRequest = 1;
}

void Zere_Event::CheckPixelTouch() {
  // Goes on only when the pixel movement has a part on both axes.
  if (pixelTotalX == 0 || pixelTotalY == 0) return;
  const int32_t a = shiftY >= 1 ? 1 : 0, c = shiftX >= 1 ? 1 : 0;
  // Moving right looks one half-tile ahead. Moving left with a positive shift gives offset 0, as
  // the event still has pixels to cross before leaving its half-tile; without one it gives -1.
  const int32_t tx = MovedPosition(x, pixelTotalX > 0 ? 1 : c - 1);
  const int32_t ty = MovedPosition(y, pixelTotalY > 0 ? 1 : a - 1);
  CheckEventTouch(tx, ty);
}

void Zere_Event::WrapAroundLoops() {
  const int32_t oldX = x, oldY = y;
  if (gMap.loopsX) WrapAxis(x, drawnX, gMap.GetWidth());
  if (gMap.loopsY) WrapAxis(y, drawnY, gMap.GetHeight());
  // WrapAxis writes x and y directly, so the change must be reported here.
  if (x != oldX || y != oldY) NotePositionChange();
}
