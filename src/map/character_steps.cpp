// Placing a character and its single steps: four straight and four diagonal ones, the diagonals sliding
// along walls when asked.

#include <algorithm>
#include <cstdint>

#include "map/zere_character.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

namespace {

// Pixel shifts cleared after a diagonal step or its fallback: unconditionally, then when the step on from
// the new cell is blocked (right for x, down for y).
enum ShiftClear : uint8_t {
  // Separate bits, so one byte can ask for several clearings at once.
  CLEAR_X = 1,
  CLEAR_Y = 2,
  CLEAR_X_IF_RIGHT_BLOCKED = 4,
  CLEAR_Y_IF_DOWN_BLOCKED = 8
};

// One mask for each outcome of a diagonal attempt: the full diagonal, the horizontal part alone or
// the vertical part alone.
struct DiagonalShifts {
  uint8_t diagonal, horizontal, vertical;
};

DiagonalShifts ShiftsAfter(int32_t d) {
  switch (d) {
    case 1:
      // For down-left: a step left alone drops the vertical shift, while a step down alone drops
      // the horizontal one and tests whether the way further down is open.
      return {CLEAR_Y_IF_DOWN_BLOCKED, CLEAR_Y, CLEAR_X | CLEAR_Y_IF_DOWN_BLOCKED};
    case 3:
      return {CLEAR_X_IF_RIGHT_BLOCKED | CLEAR_Y_IF_DOWN_BLOCKED, CLEAR_X_IF_RIGHT_BLOCKED,
              CLEAR_Y_IF_DOWN_BLOCKED};
    case 7:
      return {0, CLEAR_Y, CLEAR_X};
    default:
      return {CLEAR_X_IF_RIGHT_BLOCKED, CLEAR_Y | CLEAR_X_IF_RIGHT_BLOCKED, CLEAR_X};
  }
}

}  // namespace

// Added in 64 bits and held at the ends of the int range, so a step from an extreme position can't
// wrap round.
int32_t MovedPosition(int32_t position, int32_t step) { return SaturateToInt32(int64_t{position} + step); }

// Positions are stored in half-tiles; whole-tile arguments are doubled at the end. On a map 20
// wide, tile 25 is reported and becomes 19, stored as 38; half-tile 45 becomes 38 directly.
void Zere_Character::MoveTo(int32_t toX, int32_t toY, int32_t unitIsHalfTile) {
  const int64_t u = unitIsHalfTile ? 1 : 0, w = gMap.GetWidth(), h = gMap.GetHeight();
  int64_t nx = toX, ny = toY;
  if (nx / (u + 1) >= w || ny / (u + 1) >= h) {
    ShowRuntimeError(
        true,
        FormatText(
            TranslateText(u"エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に場所移動させようとしました"),
            id, toX, toY, gMap.mapId),
        FormatText(TranslateText(u"強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です"),
                   int32_t(w - 1), int32_t(h - 1)),
        CurrentEventLocation());
    nx = std::min(nx, (w - 1) * (u + 1));
    ny = std::min(ny, (h - 1) * (u + 1));
  }
  // Only the far edges are clamped: games park events at negative positions off the map.
  x = int32_t((nx % std::max<int64_t>(1, 2 * w)) * (2 - u));
  // The remainder keeps its sign, so a negative position stays negative, and the lower bound of 1
  // avoids dividing by zero.
  y = int32_t((ny % std::max<int64_t>(1, 2 * h)) * (2 - u));
  shiftX = shiftY = 0;
  savedDirection = 0;
  // In quarter pixels, equal to the slide's target with no shift, so the character appears in
  // place without sliding: x 38 with 16-pixel tiles gives 1216, or 304 pixels.
  drawnX = int32_t(int64_t{x} * gTileSize * 2);
  drawnY = int32_t(int64_t{y} * gTileSize * 2);
  NotePositionChange();
}

// Moves only the logical cell; drawnX and drawnY stay behind for UpdateSlide to bring along. The
// zeroed framesSinceStep keeps UpdateAnimation from falling back to the idle pattern.
void Zere_Character::StepBy(int32_t dx, int32_t dy) {
  x = MovedPosition(x, dx);
  y = MovedPosition(y, dy);
  framesSinceStep = 0;
  NotePositionChange();
}

// Other values, such as 0 or 5, do nothing.
void Zere_Character::MoveInDirection(int32_t d, bool turn) {
  if (d == 2 || d == 4 || d == 6 || d == 8) MoveStraight(d, turn);
  if (d == 1 || d == 3 || d == 7 || d == 9) MoveDiagonal(d, turn);
}

void Zere_Character::MoveStraight(int32_t d, bool turn) {
  // Comes before the passage test, so it also happens when the step is blocked.
  if (touchOnSteps) TouchBeforeStep(d);
  if (turn) Face(d);
  const bool horizontal = d == 4 || d == 6;
  int32_t& shift = horizontal ? shiftX : shiftY;
  if (!CanPass(x, y, d)) {
    // Blocked to the left or up, the character settles back on its own cell; a shift toward the
    // right or down is left as it is.
    if (d == 4 || d == 8) shift = 0;
    return;
  }
  Face(d);
  StepBy(StepDx(d, stepSize), StepDy(d, stepSize));
  RecordStep(d);
  lastStepDirection = d;
  // Tested from the new cell: a positive shift would carry the drawn figure on toward the blocked
  // one.
  if ((d == 2 || d == 6) && shift > 0 && !CanPass(x, y, d)) shift = 0;
}

void Zere_Character::MoveDiagonal(int32_t d, bool turn) {
  if (touchOnSteps) TouchBeforeStep(d);
  const int32_t h = (d == 1 || d == 7) ? 4 : 6, v = (d == 1 || d == 3) ? 2 : 8;
  const int32_t dx = StepDx(d, stepSize), dy = StepDy(d, stepSize);
  // A four-direction sheet shows the side it already faces, else the vertical component.
  const int32_t opposite = h == 4 ? 6 : 4;
  // Worked out once, before any turn changes direction. For d 1 on a four-direction sheet, facing
  // 6 gives 4, and any other facing gives 2.
  const int32_t facing = eightDirectionSheet ? d : (direction == opposite ? h : v);
  if (turn) Face(facing);
  const DiagonalShifts shifts = ShiftsAfter(d);
  uint8_t clear = 0;
  // Both ways round the corner must be open, vertical first and horizontal first, so a diagonal
  // never cuts past a blocked cell.
  if (CanPass(x, y, v) && CanPass(x, MovedPosition(y, dy), h) && CanPass(x, y, h) &&
      CanPass(MovedPosition(x, dx), y, v)) {
    Face(facing);
    StepBy(dx, dy);
    lastStepDirection = d;
    RecordStep(d);
    clear = shifts.diagonal;
  } else {
    if (!slideAlongWalls && !slideRequest) return;
    int32_t along = 0;
    // Prefers the vertical part unless the last step was that one, so with both sides open and
    // only the corner blocked, the steps alternate between the two.
    if (lastStepDirection != v && CanPass(x, y, v)) {
      along = v;
    } else if (CanPass(x, y, h)) {
      along = h;
    } else if (CanPass(x, y, v)) {
      // Reached when the last step was already vertical and the horizontal way is closed.
      along = v;
    }
    if (along == 0) return;
    Face(facing);
    StepBy(StepDx(along, stepSize), StepDy(along, stepSize));
    RecordStep(along);
    lastStepDirection = along;
    clear = along == h ? shifts.horizontal : shifts.vertical;
  }
  if (clear & CLEAR_X) shiftX = 0;
  if (clear & CLEAR_Y) shiftY = 0;
  // x and y already hold the new cell here, so the test looks one step beyond it. Zero and
  // negative shifts are kept.
  if ((clear & CLEAR_X_IF_RIGHT_BLOCKED) && shiftX > 0 && !CanPass(x, y, 6)) shiftX = 0;
  if ((clear & CLEAR_Y_IF_DOWN_BLOCKED) && shiftY > 0 && !CanPass(x, y, 2)) shiftY = 0;
}
