// The start test of one parallel common event of the live map.

#include "data/common_event.h"
#include "data/page_conditions.h"
#include "interpreter/zere_variables.h"
#include "map/zere_map.h"

namespace {

// Kind 3 always runs; kind 2 while its condition holds (a self variable of the running common event names
// the event's own); other kinds never run in parallel.
bool ShouldRun(int32_t index) {
  if (index < 0 || size_t(index) >= gCommonEvents.size()) return false;
  const CommonEvent& event = gCommonEvents[size_t(index)];
  if (event.StartKind() == 3) return true;
  if (event.StartKind() != 2) return false;
  int32_t variable = event.conditionVariable;
  if (variable >= 1600000 && variable < 1700000) variable = 15000000 + index * 100 + variable % 100;
  return CompareByOperator(event.Operator(), gVariables.GetValue(variable), event.conditionValue);
}

}  // namespace

void ParallelEventEntry::Update() {
  if (ShouldRun(commonEventIndex)) {
    stopPending = false;
    if (interpreter) return;
    interpreter.emplace();
    interpreter->Setup(false);
    interpreter->isParallel = 1;
    return;
  }
  if (!interpreter) return;
  // A common event that refreshes the map's events from its own commands is stopped once its update ends.
  if (interpreter->updating > 0) {
    stopPending = true;
    return;
  }
  interpreter.reset();
}

void ParallelEventEntry::FinishStop() {
  if (stopPending && interpreter && interpreter->updating == 0) interpreter.reset();
  stopPending = false;
}
