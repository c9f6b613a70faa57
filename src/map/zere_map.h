#pragma once
// The live map (gMap). Stand-in until the map subsystem lands: it keeps the map id, the display origin, the
// tilesets, the map events and the running parallel common events; loading and drawing come with the map.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/tile_set.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"

// One running parallel common event of the live map. The entry holds its interpreter by value, so copies
// of the map (snapshots) hold their own.
struct ParallelEventEntry {
  int32_t commonEventIndex = 0;
  std::optional<Zere_Interpreter> interpreter;  // empty when the entry holds none
  // The start test: starts an interpreter when the common event's condition holds, stops it when not. An
  // interpreter stopped while it runs is destroyed once its update has returned.
  void Update();
  // Destroys an interpreter whose stop waited for its update to return.
  void FinishStop();
  bool stopPending = false;
};

class Zere_Map {
 public:
  // Loads map `mapId` and its events; sets SCENE_QUIT when it cannot be loaded.
  void Setup(int32_t mapId);
  // Once per frame: the step count starts again, the events' pages are refreshed when asked.
  void Update();
  // Chooses every event's page again and runs the start test of every parallel common event.
  void RefreshEvents();
  void StartMapSound();
  void ReloadTileLayers(int32_t mapId);
  // Index in `events` of the event with that id, -1 when it is not on the map.
  int32_t FindEvent(int32_t id) const;

  int32_t mapId = -1;               // -1: no map loaded
  int32_t width = 20, height = 15;  // tiles
  uint8_t loopsX = 0, loopsY = 0;
  int32_t displayX = 0, displayY = 0;  // display origin in quarter pixels
  int32_t scrollRestX = 0, scrollRestY = 0;  // quarter pixels still to scroll
  uint8_t eventRefreshRequest = 0;
  std::vector<TileSet> tileSets;
  std::vector<Zere_Event> events;
  std::vector<ParallelEventEntry> parallelCommonEvents;
};

extern Zere_Map gMap;
