#include "interpreter/map_event_interpreters.h"

#include "interpreter/main_interpreter.h"
#include "interpreter/parallel_event_entry.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"

namespace {

bool MainRunsAnEvent() { return !gMainInterpreter->IsIdle(); }

// Not main, depth 0, no key input, cleared, flagged as parallel.
void MakeParallelInterpreter(OpaqueOwner<Zere_Interpreter>& owner) {
  Zere_Interpreter& interpreter = HoldNewInterpreter(owner);
  interpreter.Setup(false);
  interpreter.isParallel = 1;
}

// An idle page program starts again from its first line on the current map, then runs one update.
void RunParallelPage(Zere_Event& event) {
  Zere_Interpreter* interpreter = event.parallel.Get();
  if (!interpreter) return;
  if (interpreter->IsIdle()) {
    interpreter->Start(&event.commands, event.id, -1);
  } else if (interpreter->commands != &interpreter->ownCommands && interpreter->commands != &event.commands) {
    // The event was moved or copied since its program started (its list grew, a snapshot was taken): the
    // program is the event's own list, at the same line.
    interpreter->commands = &event.commands;
    const size_t line = size_t(interpreter->line);
    interpreter->currentCommand = line < event.commands.size() ? &event.commands[line] : nullptr;
  }
  interpreter->Update();
}

void ValidateRouteAtEvent(Zere_Event& event) {
  const int32_t mapEvent = gCurrentMapEventId, commonEvent = gCurrentCommonEventId, line = gCurrentLine;
  Zere_Interpreter* const current = gCurrentInterpreter;
  gCurrentMapEventId = event.id;
  gCurrentCommonEventId = -1;
  gCurrentLine = -1;
  gCurrentInterpreter = nullptr;
  event.ValidateMoveRoute();
  gCurrentMapEventId = mapEvent;
  gCurrentCommonEventId = commonEvent;
  gCurrentLine = line;
  gCurrentInterpreter = current;
}

}  // namespace

void InstallMapEventInterpreters() {
  gMapEventInterpreters.mainRunsEvent = &MainRunsAnEvent;
  gMapEventInterpreters.makeParallel = &MakeParallelInterpreter;
  gMapEventInterpreters.runParallel = &RunParallelPage;
  gMapEventInterpreters.validateRouteAtEvent = &ValidateRouteAtEvent;
}
