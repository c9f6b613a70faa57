#pragma once
// The live map (gMap): the loaded map file with its tile layers, the tileset in use with its flags and
// terrain tags, the map events, the running parallel common events, the display origin (quarter pixels),
// the loop flags, scroll, shake and screen pan/zoom. Positions of the tile queries are half-tile cells.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/map_data.h"
#include "data/tile_set.h"
#include "map/event_index.h"
#include "map/zere_event.h"
#include "platform/made_in_main.h"
#include "state/opaque_owner.h"

class SaveBuffer;
class Zere_Interpreter;  // the event interpreter, a layer above the map, which makes and runs it

// One running parallel common event of the live map. The entry owns its interpreter (copies of the map,
// snapshots, hold their own; an entry assigned from an empty one holds none). The interpreter layer runs the
// start test (UpdateParallelEntry) and the interpreters.
struct ParallelEventEntry {
  int32_t commonEventIndex = 0;
  OpaqueOwner<Zere_Interpreter> interpreter;  // empty when the entry holds none
  bool stopPending = false;  // stopped while its update ran: destroyed once the update has returned
};

// The start test of one entry, installed by the interpreter layer (runtime/layer_hooks.h); the map runs it
// on every entry when it refreshes its events. Without it, nothing starts.
using ParallelEntryUpdate = void (*)(ParallelEventEntry& entry);
extern ParallelEntryUpdate gParallelEntryUpdate;

class Zere_Map {
 public:
  Zere_Map();
  explicit Zere_Map(platform::EmptyAtStart e) : currentTileSet(e), mapData(e) {}

  // No map: id -1, origin, pan/zoom, shake and counters back to their start, no events, no parallel
  // common events. The map file, tileset, loop flags, scroll and name map stay.
  void Reset();
  // Loads map `n` and brings its events to life (zere_map_setup.cpp); sets SCENE_QUIT when the map cannot
  // be loaded.
  void Setup(int32_t n);
  // Replaces only the tile layers with those of map `n`'s file.
  void ReloadTileLayers(int32_t n);
  // Takes tileset `number` of `tileSets` (images, flags, tags); false, changing nothing, when there is none.
  bool UseTileSet(int32_t number);
  // Once per frame (map_update.cpp): the step count starts again, the events' pages are refreshed when
  // asked, the scroll, shake and pan/zoom advance, every event is updated and the frame counter counts.
  void Update();
  // Starts a scroll by (dx, dy) quarter pixels at speed 0-15 (8: the whole distance at once).
  void StartScroll(int32_t dx, int32_t dy, int32_t speed);
  // One frame of the shake on both axes.
  void UpdateShake();
  // Starts a pan/zoom toward centre (x, y) pixels and `percent` zoom (at least 1) over `frames` frames,
  // from the values shown now.
  void StartPanZoom(int32_t centreX, int32_t centreY, int32_t percent, int32_t frames);
  // Chooses every event's page again and runs the start test of every parallel common event.
  void RefreshEvents();
  // Starts the map's BGM and BGS (map_sound.cpp).
  void StartMapSound();
  // Index in `events` of the event with that id, -1 when it is not on the map.
  int32_t FindEvent(int32_t id) const;

  // The map state's save record (map_save.cpp). Load with `live` sets the map up from its file first and
  // warns when the map now has fewer events than the record; false at the first field past the end.
  bool Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer, bool live);

  int32_t GetWidth() const { return mapData.info.width; }
  int32_t GetHeight() const { return mapData.info.height; }

  // Tile queries (map_tiles.cpp). Cells wrap onto the map whatever the loop flags; -1 for a map without
  // cells or a layer outside 0-2. The position is wide so that a neighbour of a cell at the end of the int
  // range wraps as well.
  int32_t GetTileIndex(int64_t x, int64_t y, int32_t layer) const;
  // Tile passability of a character at (x, y) leaving or entering in direction d (2, 4, 6, 8; other
  // values test the cell itself) with step size s and its collision box reaching up or not.
  bool IsPassable(int32_t x, int32_t y, int32_t d, int32_t s, int32_t reachesUp) const;
  bool IsPointPassable(int32_t x, int32_t y) const;
  bool IsCounterAt(int32_t x, int32_t y) const;
  uint8_t GetTerrainTag(int32_t x, int32_t y) const;
  // Flag word of tile index t; false when t is negative or beyond the flag list.
  bool FlagsOf(int32_t t, int32_t& flags) const;

  TileSet currentTileSet;
  MapData mapData;
  int32_t mapId = -1;                  // -1: no map loaded
  int32_t displayX = 0, displayY = 0;  // display origin in quarter pixels
  int32_t scrollDirX = 0, scrollDirY = 0;
  int32_t scrollRestX = 0, scrollRestY = 0;  // quarter pixels still to scroll
  int32_t scrollSpeedX = 4, scrollSpeedY = 4;
  std::string tileSetImageName;
  std::array<std::string, 32> autotileImageNames;  // entry k: autotile slot k + 1
  uint8_t eventRefreshRequest = 0;
  std::vector<uint8_t> terrainTags;
  std::vector<int32_t> tileFlags;
  std::vector<int32_t> baseTileFlags;
  std::vector<Zere_Event> events;
  std::vector<ParallelEventEntry> parallelCommonEvents;
  int32_t frameCounter = 0;
  uint8_t loopsX = 0, loopsY = 0;
  int32_t shakePixelsX = 0, shakePixelsY = 0;
  int32_t shakePowerX = 0, shakeSpeedX = 0, shakePowerY = 0, shakeSpeedY = 0, shakeFramesX = 0,
          shakeFramesY = 0, shakeOffsetX = 0, shakeOffsetY = 0, shakeDirX = 0, shakeDirY = 0;
  std::vector<int32_t> carriedList;
  std::vector<TileSet> tileSets;
  int32_t panTargetX = 0, panStartX = 0, panTargetY = 0, panStartY = 0, zoomTarget = 100, zoomStart = 100,
          panFrames = 0, panFramesLeft = 0, panX = 0, panY = 0, zoom = 100;
  std::map<std::string, int32_t> eventIdByName;
  EventIndex eventIndex;  // events by tile, for the step tests
  // The layers were not in the save record last read (they come from the map file): a save leaves them out
  // again rather than store placeholder cells.
  uint8_t tileLayersOmitted = 0;

 private:
  // Topmost non-empty tile index at (x, y) from `layer` down.
  int32_t TopTile(int32_t x, int32_t y, int32_t layer) const;
  bool ColumnPasses(int32_t cx, int32_t ry, int32_t x, int32_t y, int32_t d, int32_t s) const;
  bool CounterInLayer(int32_t x, int32_t y, int32_t layer, bool fullTiles) const;
  void UpdatePanZoom();
};

extern Zere_Map gMap;

// Whether a quarter-block tile with flag word f blocks the half-tile point (cx, ry).
bool QuarterBlocks(int32_t f, int32_t cx, int32_t ry);
