/*
 * Reads the game's data again and restarts the main interpreter and the current map on it. The
 * order matters: self variables are sized by the new event count, and name maps and optimised
 * commands are built from what was just loaded.
 */
#include "interpreter/event_data_reload.h"

#include <string>
#include <vector>

#include "data/common_event.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "data/tile_set.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/common_event_reload.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/zere_interpreter.h"
#include "variables/zere_variables.h"
#include "map/zere_map.h"
#include "state/program_end.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

void ReloadEventData() {
  const int32_t displayX = gMap.displayX, displayY = gMap.displayY;
  ReloadCommonEvents();  // a failure leaves what the loader left
  // Common events the file gained get their self variables; none are taken away from running places.
  if (gVariables.commonSelfInts.size() < gCommonEvents.size()) {
    // The integer rows decide for both lists, so the two must keep equal lengths; existing rows
    // keep their values.
    gVariables.commonSelfInts.resize(gCommonEvents.size(), std::vector<int32_t>(100, 0));
    gVariables.commonSelfStrings.resize(gCommonEvents.size(), std::vector<std::string>(5));
  }
  gSystem.panoramaImage = -1;
  LoadDatabases(true);
  BuildDatabaseNameMaps();
  OptimizeCommonEvents();
  LoadTileSets(gMap.tileSets);
  gSoundManager.Reset();
  // These interpreters run on pointers to lists inside gCommonEvents, which has just been loaded
  // again.
  gMap.parallelCommonEvents.clear();
  gMainInterpreter->Setup(true);
  LinkGlobalDatabases();
  gMap.Setup(gMap.mapId);
  gMap.StartMapSound();
  // Puts back the view position saved before the map was set up again.
  gMap.displayX = displayX;
  gMap.displayY = displayY;
}

void Zere_Interpreter::CommandEndZere() {
  gSceneController.sceneState = SCENE_QUIT;
  EndEvent();
  EndProgram(0);
}
