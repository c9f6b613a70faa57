// Whether a character can take a step: the map's edges and loops, the tiles it leaves and enters, the map
// events around the target (through the event index) and the player.

#include <cassert>
#include <cstdint>

#include "map/event_index.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "platform/system/per_thread.h"
#include "state/saturate.h"

namespace {

// The wrap of the step test: (v + n) mod n with the sign of the dividend.
int32_t Wrap(int64_t v, int32_t n) { return int32_t((v + n) % n); }

struct Target {
  int32_t nx, ny, w2, h2;
};

// Rows of event `e` overlap the target row.
bool RowsMeet(const Zere_Character& e, const Zere_Character& mover, const Target& t) {
  const int32_t ey = Wrap(e.y, t.h2);
  if (e.collisionUp && (ey == t.ny || ey == (t.ny + 1) % t.h2)) return true;
  if (e.collisionUp && mover.stepSize == 2 && mover.collisionUp && ey == (t.ny - 1) % t.h2) return true;
  return ey == t.ny % t.h2;
}

bool ColumnsMeet(int32_t ex, const Target& t) {
  return ex == (t.nx - 1 + t.w2) % t.w2 || ex == t.nx || ex == (t.nx + 1) % t.w2;
}

// A map event that stops the mover at the target: solid, and visible unless the mover is a party member
// (invisible events stop only other events).
bool EventBlocks(const Zere_Event& e, const Zere_Character& mover, const Target& t) {
  if (e.id == mover.id || e.passThrough) return false;
  if (!RowsMeet(e, mover, t) || !ColumnsMeet(Wrap(e.x, t.w2), t)) return false;
  return !mover.IsPartyMember() || e.IsVisible();
}

bool AnyEventBlocksByScan(const Zere_Character& mover, const Target& t) {
  for (const Zere_Event& e : gMap.events) {
    if (EventBlocks(e, mover, t)) return true;
  }
  return false;
}

bool AnyEventBlocks(const Zere_Character& mover, const Target& t) {
  static platform::PerThread<std::vector<int32_t>> candidateLists;
  std::vector<int32_t>& candidates = candidateLists.Get();
  EventIndex& index = gMap.eventIndex;
  index.Sync(gMap.events, t.w2, t.h2);
  const int32_t cols[3] = {(t.nx - 1 + t.w2) % t.w2, t.nx, (t.nx + 1) % t.w2};
  const int32_t rows[3] = {t.ny % t.h2, (t.ny + 1) % t.h2, (t.ny - 1) % t.h2};
  index.Candidates(cols, rows, candidates);
  bool blocked = false;
  for (int32_t i : candidates) {
    if (EventBlocks(gMap.events[size_t(i)], mover, t)) {
      blocked = true;
      break;
    }
  }
  if (gEventIndexCheck && blocked != AnyEventBlocksByScan(mover, t)) {
    ++gEventIndexMismatches;
    assert(!"the event index disagrees with a scan of every event");
  }
  return blocked;
}

// The player stops a visible mover (followers are never tested).
bool PlayerBlocks(const Zere_Character& mover, const Target& t) {
  if (mover.isPlayer || gPlayer.passThrough || !mover.IsVisible()) return false;
  const int32_t py = Wrap(gPlayer.y, t.h2), px = Wrap(gPlayer.x, t.w2);
  const bool rows = t.ny == py || (gPlayer.collisionUp && t.ny == Wrap(int64_t{gPlayer.y} - 1, t.h2));
  return rows && (px == (t.nx + 1) % t.w2 || px == t.nx % t.w2 || px == (t.nx - 1 + t.w2) % t.w2);
}

}  // namespace

// A saved step size may be any int: its negation saturates.
int32_t StepDx(int32_t d, int32_t s) {
  if (d == 1 || d == 4 || d == 7) return SaturateToInt32(-int64_t{s});
  return d == 3 || d == 6 || d == 9 ? s : 0;
}

int32_t StepDy(int32_t d, int32_t s) {
  if (d == 1 || d == 2 || d == 3) return s;
  return d == 7 || d == 8 || d == 9 ? SaturateToInt32(-int64_t{s}) : 0;
}

bool Zere_Character::CanPassOnce(int32_t fromX, int32_t fromY, int32_t d) const {
  const int32_t s = stepSize, c = collisionUp ? 1 : 0;
  const int32_t w2 = std::max(1, 2 * gMap.GetWidth()), h2 = std::max(1, 2 * gMap.GetHeight());
  int64_t nx = int64_t{fromX} + StepDx(d, s), ny = int64_t{fromY} + StepDy(d, s);
  if (!gMap.loopsX && (nx < 0 || nx >= w2 - 1)) return false;
  if (!gMap.loopsY && (ny < -c || ny >= h2 - 1)) return false;
  if (gMap.loopsX) nx = ((nx + w2) % w2 + w2) % w2;
  if (gMap.loopsY) ny = ((ny + h2) % h2 + h2) % h2;
  if (passThrough) return true;
  const Target t{int32_t(nx), int32_t(ny), w2, h2};
  if (!gMap.IsPassable(fromX, fromY, d, s, c) || !gMap.IsPassable(t.nx, t.ny, 10 - d, s, c)) return false;
  return !AnyEventBlocks(*this, t) && !PlayerBlocks(*this, t);
}

bool Zere_Character::CanPass(int32_t fromX, int32_t fromY, int32_t d) const {
  if (!CanPassOnce(fromX, fromY, d)) return false;
  // With half-tile steps a box that reaches up must also pass from the half-row above.
  return !(stepSize == 1 && collisionUp) || CanPassOnce(fromX, fromY - 1, d);
}

bool IsCellFreeOfEvents(int32_t x, int32_t y) {
  const int32_t w2 = std::max(1, 2 * gMap.GetWidth()), h2 = std::max(1, 2 * gMap.GetHeight());
  for (const Zere_Event& e : gMap.events) {
    const int32_t ey = Wrap(e.y, h2), ex = Wrap(e.x, w2);
    const bool row = ey == y % h2 || (e.collisionUp && ey == (int64_t{y} + 1) % h2);
    const bool col = ex == x || ex == (int64_t{x} - 1 + w2) % w2;
    if (row && col && !e.passThrough && e.IsVisible()) return false;
  }
  return true;
}

void Zere_Character::NotePositionChange() const {
  const std::vector<Zere_Event>& events = gMap.events;
  if (events.empty() || this < &events.front() || this > &events.back()) return;
  const size_t index = size_t(static_cast<const Zere_Event*>(this) - events.data());
  gMap.eventIndex.Moved(events, index);
  if (gEventIndexCheck && !gMap.eventIndex.FilesWhereABuildWould(events, index)) {
    ++gEventIndexMismatches;
    assert(!"the event index lost track of an event");
  }
}
