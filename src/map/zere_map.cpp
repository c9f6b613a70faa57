#include "map/zere_map.h"

#include "interpreter/zere_variables.h"
#include "map/map_character_fields.h"
#include "state/scene_controller.h"

Zere_Map gMap;

namespace {

const bool kFieldsRegistered = (RegisterMapCharacterFields(), true);

}  // namespace

void Zere_Map::Setup(int32_t id) { mapId = id; }  // stand-in: no map file is read yet

void Zere_Map::Update() {
  gCommandSteps = 0;
  if (eventRefreshRequest) RefreshEvents();
}

void Zere_Map::RefreshEvents() {
  eventRefreshRequest = 0;
  if (mapId >= 0) gVariables.mapOverride = mapId;
  for (Zere_Event& event : events) event.Refresh(0);
  for (ParallelEventEntry& entry : parallelCommonEvents) entry.Update();
}

void Zere_Map::StartMapSound() {}
void Zere_Map::ReloadTileLayers(int32_t) {}

int32_t Zere_Map::FindEvent(int32_t id) const {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].id == id) return int32_t(i);
  }
  return -1;
}
