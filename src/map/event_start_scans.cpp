// The player's start scans. Positions are half-tiles; an event matches a reference cell when it lies within
// its touch range around the cell, widened by the reach of the scan. No comparison wraps on looping maps.

#include "map/event_start_scans.h"

#include "map/zere_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"

namespace {

// How far beyond the touch range a scan reaches on each side of its reference cell.
struct Reach {
  int64_t up = 0, down = 0, left = 0, right = 0;
};

bool Overlaps(const Zere_Event& e, int64_t cx, int64_t cy, const Reach& r) {
  const int64_t rx = e.TouchRangeX(), ry = e.TouchRangeY();
  const int64_t below = cy + ry + r.down + (e.collisionUp ? 1 : 0);
  return cy - ry - r.up <= e.y && e.y <= below && cx - rx - r.left <= e.x && e.x <= cx + rx + r.right;
}

bool Jumping(const Zere_Event& e) { return e.jumpRemaining >= 1; }

bool KindOn(const Zere_Event& e, const StartTriggers& t) {
  return e.startKind >= 0 && e.startKind <= 4 && t.on[size_t(e.startKind)];
}

int64_t PlayerReachesUp() { return gPlayer.collisionUp ? 1 : 0; }

// The extra row below and column right that the player's pixel shift adds for a move in direction d.
Reach ApproachReach(int32_t d, int64_t up) {
  Reach r;
  r.up = up;
  r.down = ((d == 4 || d == 6) && gPlayer.shiftY > 0) ? 1 : 0;
  r.left = 1;
  r.right = (((d == 2 || d == 8) && gPlayer.shiftX > 0) ? 1 : 0) + 1;
  return r;
}

// The first solid event at (cx, cy) whose kind is on; started when it may be.
bool StartFirstSolid(int64_t cx, int64_t cy, const Reach& reach, const StartTriggers& t) {
  for (Zere_Event& e : gMap.events) {
    if (!KindOn(e, t) || !Overlaps(e, cx, cy, reach) || Jumping(e) || e.CanBeEntered()) continue;
    e.RequestStart();
    return true;
  }
  return false;
}

// A position on a looping axis of `tiles` tiles brought into 0..2 x tiles - 1.
int64_t WrapIfLooping(int64_t v, int32_t tiles, bool loops) {
  if (!loops || tiles <= 0) return v;
  const int64_t span = 2 * int64_t{tiles};
  return (v % span + span) % span;
}

bool FacesLeft(int32_t d) { return d == 1 || d == 4 || d == 7; }
bool FacesRight(int32_t d) { return d == 3 || d == 6 || d == 9; }
bool FacesDown(int32_t d) { return d == 1 || d == 2 || d == 3; }
bool FacesUp(int32_t d) { return d == 7 || d == 8 || d == 9; }

}  // namespace

bool CheckEventsHere(const StartTriggers& triggers) {
  if (MainInterpreterRunsEvent()) return false;
  bool matched = false;
  for (Zere_Event& e : gMap.events) {
    if (!KindOn(e, triggers)) continue;
    Reach reach;
    reach.up = PlayerReachesUp();
    reach.left = reach.right = e.startKind == 4 ? 1 : 0;
    if (!Overlaps(e, gPlayer.x, gPlayer.y, reach)) continue;
    matched = true;
    if (!Jumping(e)) e.RequestStart();
  }
  return matched;
}

bool CheckEventsInFront(const StartTriggers& triggers) {
  if (MainInterpreterRunsEvent()) return false;
  const int32_t d = gPlayer.direction;
  const int64_t s = gPlayer.stepSize;
  int64_t fx = gPlayer.x, fy = gPlayer.y;
  if (FacesLeft(d)) fx -= s;
  if (FacesRight(d)) fx += s;
  if (FacesDown(d)) fy += s;
  if (FacesUp(d)) fy -= gPlayer.collisionUp ? 2 : s;
  if (FacesLeft(d) && gPlayer.shiftX >= 1) fx += 1;
  if (FacesUp(d) && gPlayer.shiftY >= 1) fy += 1;
  // Across the loop seam the front cell wraps onto the map (Euclidean, so the last column stays itself).
  fx = WrapIfLooping(fx, gMap.GetWidth(), gMap.loopsX);
  fy = WrapIfLooping(fy, gMap.GetHeight(), gMap.loopsY);
  Reach front = ApproachReach(d, (d == 4 || d == 5 || d == 6) ? PlayerReachesUp() : 0);
  if (StartFirstSolid(fx, fy, front, triggers)) return true;
  if (!gMap.IsCounterAt(int32_t(fx), int32_t(fy))) return false;
  const int64_t bx = fx + (FacesRight(d) ? 2 : 0) - (FacesLeft(d) ? 2 : 0);
  const int64_t by = fy + (FacesDown(d) ? 2 : 0) - (FacesUp(d) ? 2 : 0);
  Reach beyond;
  beyond.left = beyond.right = 1;
  return StartFirstSolid(bx, by, beyond, triggers);
}

bool CheckTouchAt(int32_t x, int32_t y, int32_t d) {
  if (MainInterpreterRunsEvent()) return false;
  const Reach reach = ApproachReach(d, PlayerReachesUp());
  bool matched = false;
  for (Zere_Event& e : gMap.events) {
    if (!KindOn(e, StartTriggers::Touch()) || !Overlaps(e, x, y, reach) || Jumping(e) || e.CanBeEntered()) {
      continue;
    }
    matched = true;
    e.RequestStart();
  }
  return matched;
}
