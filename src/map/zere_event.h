#pragma once
// A map event on the live map: a character made from the map file's event, with its start request, the
// current page's start kind and program, and its erase state. Page choice comes with the event pages; until
// then an event shows its first page's look and runs no page.

#include <cstdint>
#include <vector>

#include "data/event_command.h"
#include "data/map_data.h"
#include "map/zere_character.h"

class Zere_Interpreter;

class Zere_Event : public Zere_Character {
 public:
  Zere_Event() = default;
  // Event `data` of map `mapId`, placed on its tile and showing its first page's look.
  Zere_Event(const MapEventData& data, int32_t mapId);

  MapEventData data;  // the event as the map file holds it
  int32_t mapId = -1;
  uint8_t startRequest = 0;
  int32_t startKind = 0;               // of the current page: 0 confirm key ... 1 auto start, 4 parallel
  int32_t eraseTicks = -1;             // -1: no erase runs
  std::vector<EventCommand> commands;  // the current page's program

  bool IsBeingErased() const { return eraseTicks >= 0 || erased; }
  // Runs the page's own route (move type 1) for this frame; its steps test touches.
  void RunCustomRoute() { RunRoute(true); }
};
