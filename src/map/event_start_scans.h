#pragma once
// The scans that set map events' start requests from the player's position: the events overlapping the
// player, the event in front of the player (and behind a counter), and the touch events at a cell the player
// moves toward. Each does nothing and answers false while the main interpreter runs an event; the answer
// says whether an event matched, started or not.

#include <array>
#include <cstdint>

// Which start kinds a scan looks for: 0 confirm key, 1 automatic, 2 parallel, 3 player touch, 4 event touch.
struct StartTriggers {
  std::array<bool, 5> on{};
  static StartTriggers Confirm() { return {{true, false, false, false, false}}; }
  static StartTriggers Touch() { return {{false, false, false, true, true}}; }
};

// Every event overlapping the player whose start kind is on is started.
bool CheckEventsHere(const StartTriggers& triggers);
// The first solid event in the cell the player faces (or one tile beyond a counter) is started.
bool CheckEventsInFront(const StartTriggers& triggers);
// Every solid player-touch or event-touch event at (x, y), approached in direction d, is started.
bool CheckTouchAt(int32_t x, int32_t y, int32_t d);
