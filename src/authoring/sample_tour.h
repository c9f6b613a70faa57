#pragma once
// The sample game's tour: the guide in the house and the common events he runs one after the other
// (messages, text input, databases, a note file, pictures, screen effects, sounds, a call with arguments, a
// move route, a save and its load), the automatic event that goes on after the load (download, followers,
// the transfer into the garden with its panorama, fog and scrolling), the garden map and the images and
// sounds these use.

#include <cstdint>
#include <vector>

#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/map_data.h"

namespace test {

// The tour's common events, with ids from `firstId` on.
std::vector<CommonEvent> TourCommonEvents(int32_t firstId, const SampleGameOptions& options);
// The guide, map event `id` of the house, who starts the tour when the player confirms at him.
MapEventData GuideEvent(int32_t id, int32_t firstTourEvent);
MapData GardenMap();
// The system database's parts the tour needs: the garden in the map list (`mapList`, with its panorama), the
// transition rule image, the text colours.
void AddTourSystemData(Database& system, int32_t mapListType);
void WriteTourAssets(const TempGameFolder& folder);

}  // namespace test
