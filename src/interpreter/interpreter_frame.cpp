#include "interpreter/interpreter_frame.h"

#include "data/common_event.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/parallel_event_entry.h"
#include "state/zere_system.h"

namespace {

// An idle parallel common event starts again from its first line, on the common event's own list.
void RestartParallelEvent(ParallelEventEntry& entry) {
  Zere_Interpreter& in = *entry.interpreter;
  if (!in.IsIdle()) return;
  const size_t index = size_t(entry.commonEventIndex);
  if (index >= gCommonEvents.size()) return;
  in.Start(&gCommonEvents[index].commands, -1, entry.commonEventIndex);
}

void Repoint(Zere_Interpreter& in) {
  for (Zere_Interpreter* at = &in; at; at = at->children.empty() ? nullptr : &at->children.front()) {
    const bool shared = at->commands && at->commands != &at->ownCommands;
    if (shared && at->commonEventId >= 0 && size_t(at->commonEventId) < gCommonEvents.size()) {
      at->commands = &gCommonEvents[size_t(at->commonEventId)].commands;
    }
  }
}

}  // namespace

// The main interpreter, the parallel common events and the map events' parallel pages, with every call
// they run: a map event's page may have called a common event too.
void RepointCommonEventPrograms() {
  Repoint(*gMainInterpreter);
  for (ParallelEventEntry& entry : gMap.parallelCommonEvents) {
    if (entry.interpreter) Repoint(*entry.interpreter);
  }
  for (Zere_Event& event : gMap.events) {
    if (event.parallel) Repoint(*event.parallel);
  }
}

void UpdateEventInterpreters() {
  gMainInterpreter->Update();
  // An update may change the list: it is read again after each entry.
  for (size_t i = 0; i < gMap.parallelCommonEvents.size(); ++i) {
    if (!gMap.parallelCommonEvents[i].interpreter) continue;
    RestartParallelEvent(gMap.parallelCommonEvents[i]);
    gMap.parallelCommonEvents[i].interpreter->Update();
    if (i < gMap.parallelCommonEvents.size()) FinishParallelStop(gMap.parallelCommonEvents[i]);
  }
}
