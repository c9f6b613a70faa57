/*
 * Destroys the main interpreter first, then the map events' parallel ones, then the parallel
 * common events.
 */
#include "interpreter/game_interpreters.h"

#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "state/zere_system.h"

void ReleaseGameInterpreters() {
  gSystem.mainInterpreter.reset();
  for (Zere_Event& event : gMap.events) event.parallel.reset();
  gMap.parallelCommonEvents.clear();
}
