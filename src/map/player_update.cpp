// The player's frame: the input pass (a step in the input direction, the confirm key) and the movement pass
// (animation, followers, camera, loop wrap, routes, touches).

#include <cstdint>

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "map/event_start_scans.h"
#include "map/map_frame_context.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/data_version.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// The step that an 8-direction input takes under the acceptance flags: a diagonal with one refused
// component moves along the other.
int32_t EightDirectionStep(int32_t input) {
  const InputState& in = gInput;
  const bool up = in.playerUp, down = in.playerDown, left = in.playerLeft, right = in.playerRight;
  // Both parts accepted give the diagonal, one gives the straight step, none gives 0. For input 9
  // with right refused, the result is 8.
  auto diagonal = [](bool vertical, bool horizontal, int32_t both, int32_t v, int32_t h) {
    return vertical && horizontal ? both : vertical ? v : horizontal ? h : 0;
  };
  switch (input) {
    case 1: return diagonal(down, left, 1, 2, 4);
    case 3: return diagonal(down, right, 3, 2, 6);
    case 7: return diagonal(up, left, 7, 8, 4);
    case 9: return diagonal(up, right, 9, 8, 6);
    case 2: return down ? 2 : 0;
    case 4: return left ? 4 : 0;
    case 6: return right ? 6 : 0;
    case 8: return up ? 8 : 0;
    default: return 0;
  }
}

// Diagonal inputs give 0 here, as does a direction whose flag is off.
int32_t FourDirectionStep(int32_t input) {
  const InputState& in = gInput;
  if (input == 2 && in.playerDown) return 2;
  if (input == 4 && in.playerLeft) return 4;
  if (input == 6 && in.playerRight) return 6;
  if (input == 8 && in.playerUp) return 8;
  return 0;
}

// Cells count half-tiles and drawn positions quarter pixels, so one cell is 2 * gTileSize: with
// 32-pixel tiles, cell 3 is drawn at 192. The 64-bit product cannot overflow.
bool OnCell(int32_t cell, int32_t drawn) { return int64_t{drawn} == int64_t{cell} * gTileSize * 2; }

// One looping axis: a player standing on its cell off the map comes back onto it, the display origin with
// it unless the camera is locked.
void WrapAxis(int32_t& cell, int32_t& drawn, int32_t& origin, int32_t tiles) {
  const int64_t span = 2 * int64_t{tiles};
  // A player still sliding between cells is left alone until it arrives, so the wrap does not
  // break the slide.
  if (tiles <= 0 || !OnCell(cell, drawn) || (cell >= 0 && cell < span)) return;
  if (gMapFrame.cameraLocked) {
    // The second remainder makes a negative result positive: with a span of 40, cell -1 becomes
    // 39.
    cell = int32_t(((int64_t{cell} + 2 * span) % span + span) % span);
    drawn = int32_t(int64_t{cell} * gTileSize * 2);
    return;
  }
  const int64_t drawnSpan = int64_t{tiles} * gTileSize * 4;
  // The number of whole map lengths to add, negative beyond the far edge. With a span of 40, cell
  // -1 gives 1 turn and lands on 39; cell 85 gives -2 and lands on 5. Moving the origin by the
  // same distance keeps the player at its place on the screen.
  const int64_t turns = cell < 0 ? (-int64_t{cell} + span - 1) / span : -(int64_t{cell} / span);
  cell = int32_t(cell + turns * span);
  drawn = int32_t(drawn + turns * drawnSpan);
  origin = int32_t(origin + turns * drawnSpan);
}

}  // namespace

void Zere_Player::Update(bool handleInput, bool move) {
  // Taken before the input step, so that MovePass can tell a new step from standing still and the
  // camera knows where the drawn move began.
  const int32_t startX = x, startY = y, startDrawnX = drawnX, startDrawnY = drawnY;
  const bool wasMoving = IsMoving();
  if (handleInput && MayTakeInput()) InputStep();
  if (move) MovePass(startX, startY, startDrawnX, startDrawnY, wasMoving);
  // Asked again because the two passes above may have started a step or an event.
  if (handleInput && MayTakeInput() && gInput.playerConfirm && gInput.actionPressed[ACTION_CONFIRM]) {
    CheckEventsHere(StartTriggers::Confirm());
    CheckEventsInFront(StartTriggers::Confirm());
  }
}

bool Zere_Player::MayTakeInput() {
  const SceneController& scene = gSceneController;
  if (IsMoving() || MainInterpreterRunsEvent() || forcedRoute || scene.windowOpen) return false;
  // A running transition blocks input only while it holds play or hides the map.
  return !(scene.transitionRunning && (scene.transitionHoldsPlay || scene.mapHiddenForTransition));
}

void Zere_Player::InputStep() {
  const int32_t d = CharacterByte(BYTE_MOVE_DIRECTIONS) == 8 ? EightDirectionStep(gInput.direction)
                                                            : FourDirectionStep(gInput.direction4);
  if (d == 0) return;
  // Below data version 326 the target cell's touch events are tested before every step; from 326
  // on, only when the step is refused.
  if (gDataVersion < 326 || !CanStep(x, y, d)) {
    CheckTouchAt(MovedPosition(x, StepDx(d, stepSize)), MovedPosition(y, StepDy(d, stepSize)), 0);
  }
  MoveInDirection(d, true);
}

void Zere_Player::MovePass(int32_t startX, int32_t startY, int32_t startDrawnX, int32_t startDrawnY,
                           bool wasMoving) {
  if (shadowLoaded != gSystem.partySharedValue) optionBytes[0] = uint8_t(gSystem.partySharedValue);
  // Stays set while the step slides, until the touch test at the end of the pass uses it up.
  if (x != startX || y != startY) stepped = 1;
  Zere_Character::Update();
  if (drawnDeltaX != 0 || drawnDeltaY != 0) {
    // The newest shift goes to the front, where UpdateFollowers counts back from. This must come
    // before that call, which reads the flag set here and then clears it.
    pixelHistoryX.insert(pixelHistoryX.begin(), drawnDeltaX);
    pixelHistoryY.insert(pixelHistoryY.begin(), drawnDeltaY);
    pixelHistoryChanged = 1;
  } else {
    pixelHistoryChanged = 0;
  }
  UpdateFollowers();
  // The camera must follow before the loop wrap: a wrapped drawn position would look like a move
  // across the whole map.
  if (!gMapFrame.cameraLocked) FollowWithCamera(startDrawnX, startDrawnY);
  WrapAroundLoops();
  // The wait grows with the square of the frequency value: 3 waits for more than 180 frames since
  // the last step, 6 for more than 720.
  const int64_t period = 20 * int64_t{frequency} * frequency;
  if ((gSystem.moveDuringEvents || !MainInterpreterRunsEvent()) && period < framesSinceStep && moveType == 1) {
    RunForcedMoveRoute();
  }
  if (forcedRoute) RunForcedMoveRoute();
  TouchAfterPixelShift();
  // While a step slides, the touch test waits for the arrival, unless a pixel shift has crossed
  // into another half-tile. Standing still does not repeat the test.
  if (!IsMoving() || halfTileCrossed) {
    if (wasMoving || stepped || halfTileCrossed) {
      stepped = 0;
      CheckEventsHere(StartTriggers::Touch());
    }
  }
  // These are sums for one frame, cleared last because the followers, the touch tests and the
  // history above read them.
  pixelMoved = halfTileCrossed = pixelTotalX = pixelTotalY = drawnDeltaX = drawnDeltaY = 0;
}

void Zere_Player::WrapAroundLoops() {
  const int32_t oldX = x, oldY = y;
  if (gMap.loopsX) WrapAxis(x, drawnX, gMap.displayX, gMap.GetWidth());
  if (gMap.loopsY) WrapAxis(y, drawnY, gMap.displayY, gMap.GetHeight());
  // Reported once, even when both axes wrapped.
  if (x != oldX || y != oldY) NotePositionChange();
}

// After a pixel shift of this frame: the touch events of the cell moved toward, then the facing.
void Zere_Player::TouchAfterPixelShift() {
  const int32_t tx = pixelTotalX, ty = pixelTotalY;
  if (tx == 0 && ty == 0) return;
  // A character shifted right or down within its cell still has room on the left or above. Moving
  // left with shiftX 3 therefore tests its own column, and with shiftX 0 the column before it;
  // moving right tests the next column.
  const int32_t a = shiftY >= 1 ? 1 : 0, c = shiftX >= 1 ? 1 : 0;
  const int32_t cx = MovedPosition(x, tx > 0 ? 1 : tx < 0 ? c - 1 : 0);
  const int32_t cy = MovedPosition(y, ty > 0 ? 1 : ty < 0 ? a - 1 : 0);
  // Rows are up, level and down, columns left, level and right: tx > 0 with ty < 0 gives 9. The
  // middle 0 is not reached, as a zero shift has returned above.
  static constexpr int32_t kDirection[3][3] = {{7, 8, 9}, {4, 0, 6}, {1, 2, 3}};
  const int32_t d = kDirection[ty > 0 ? 2 : ty == 0 ? 1 : 0][tx > 0 ? 2 : tx == 0 ? 1 : 0];
  CheckTouchAt(cx, cy, d);
  FaceVector(tx, ty);
}
