#pragma once
// A map event on the live map. Stand-in until the map subsystem lands: the fields the event interpreter
// reads and writes (start request, start kind, erase state, the current page's commands, the parallel page's
// interpreter).

#include <cstdint>
#include <vector>

#include "data/event_command.h"
#include "map/zere_character.h"

class Zere_Interpreter;

class Zere_Event : public Zere_Character {
 public:
  uint8_t startRequest = 0;
  int32_t startKind = 0;     // of the current page: 0 confirm key ... 1 auto start, 4 parallel
  int32_t eraseTicks = -1;   // -1: no erase runs
  uint8_t erased = 0;
  std::vector<EventCommand> commands;  // the current page's program

  bool IsBeingErased() const { return eraseTicks >= 0 || erased; }
};
