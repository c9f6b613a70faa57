#pragma once
// The live map (gMap). Stand-in until the map subsystem lands: it keeps the map id, the display origin and
// the tilesets, and its operations do nothing else.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/tile_set.h"
#include "interpreter/zere_interpreter.h"

// One running parallel common event of the live map. The entry holds its interpreter by value, so copies
// of the map (snapshots) hold their own.
struct ParallelEventEntry {
  int32_t commonEventIndex = 0;
  std::optional<Zere_Interpreter> interpreter;  // empty when the entry holds none
};

class Zere_Map {
 public:
  // Loads map `mapId` and its events; sets SCENE_QUIT when it cannot be loaded.
  void Setup(int32_t mapId);
  // Updates every map event and runs their parallel pages.
  void Update();
  void StartMapSound();
  void ReloadTileLayers(int32_t mapId);

  int32_t mapId = -1;               // -1: no map loaded
  int32_t width = 20, height = 15;  // tiles
  uint8_t loopsX = 0, loopsY = 0;
  int32_t displayX = 0, displayY = 0;  // display origin in quarter pixels
  uint8_t eventRefreshRequest = 0;
  std::vector<TileSet> tileSets;
  std::vector<ParallelEventEntry> parallelCommonEvents;
};

extern Zere_Map gMap;
