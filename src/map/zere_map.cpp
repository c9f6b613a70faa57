/*
 * Keeps the live map's basic state: clearing it, switching tilesets, refreshing event pages and
 * finding events by id. gMap begins as an empty object, and kMadeMap's function assigns it a full
 * one, whose constructor fills the tileset list before Reset. UseTileSet copies from that list, so
 * later changes to the flags in use leave the list's entry as it was.
 */
#include "map/zere_map.h"

#include "variables/zere_variables.h"
#include "map/map_character_fields.h"
#include "state/scene_controller.h"

Zere_Map gMap{platform::kEmptyAtStart};
ParallelEntryUpdate gParallelEntryUpdate = nullptr;

namespace {

const platform::MadeInMain kMadeMap([] { gMap = Zere_Map(); });
const bool kFieldsRegistered = (RegisterMapCharacterFields(), true);

}  // namespace

Zere_Map::Zere_Map() : tileSets(InitTileSetList()) { Reset(); }

void Zere_Map::Reset() {
  mapId = -1;
  displayX = displayY = 0;
  panTargetX = panStartX = panTargetY = panStartY = panFrames = panFramesLeft = panX = panY = 0;
  zoomTarget = zoomStart = zoom = 100;
  eventRefreshRequest = 0;
  frameCounter = 0;
  shakePowerX = shakeSpeedX = shakePowerY = shakeSpeedY = shakeFramesX = shakeFramesY = 0;
  shakeOffsetX = shakeOffsetY = shakeDirX = shakeDirY = 0;
  events.clear();
  eventIndex.Invalidate();
  parallelCommonEvents.clear();
  carriedList.clear();
}

bool Zere_Map::UseTileSet(int32_t number) {
  if (number < 0 || size_t(number) >= tileSets.size()) return false;
  currentTileSet = tileSets[size_t(number)];
  tileSetImageName = currentTileSet.imageNames[0];
  // Image 0 is the tileset itself, so image 1 goes to autotile entry 0, image 2 to entry 1, and so
  // on.
  for (size_t k = 0; k + 1 < currentTileSet.imageNames.size(); ++k) {
    autotileImageNames[k] = currentTileSet.imageNames[k + 1];
  }
  tileFlags = currentTileSet.flags;
  baseTileFlags = tileFlags;
  terrainTags = currentTileSet.tags;
  return true;
}

void Zere_Map::RefreshEvents() {
  // Cleared before the pages are chosen, so a request raised during the refresh is kept.
  eventRefreshRequest = 0;
  if (mapId >= 0) gVariables.mapOverride = mapId;
  for (Zere_Event& event : events) event.Refresh(0);
  if (gParallelEntryUpdate) {
    for (ParallelEventEntry& entry : parallelCommonEvents) gParallelEntryUpdate(entry);
  }
}

int32_t Zere_Map::FindEvent(int32_t id) const {
  // The events come in id order and most maps number them 0, 1, 2 ...: an event at the place of its id,
  // after one with a smaller id, is the first with that id without a scan.
  const size_t at = size_t(id);
  if (id >= 0 && at < events.size() && events[at].id == id && (at == 0 || events[at - 1].id < id)) return id;
  // Needed where ids have gaps: with ids 0, 1, 3, id 3 is not below the size 3, and the scan finds
  // it at index 2.
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].id == id) return int32_t(i);
  }
  return -1;
}
