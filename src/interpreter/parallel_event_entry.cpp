// The start test of one parallel common event of the live map.

#include "interpreter/parallel_event_entry.h"

#include "data/common_event.h"
#include "data/page_conditions.h"
#include "variables/zere_variables.h"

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

const OpaqueOwner<Zere_Interpreter>::Ops kHeldInterpreterOps = {
    [](const Zere_Interpreter& from) { return new Zere_Interpreter(from); },
    [](Zere_Interpreter& to, const Zere_Interpreter& from) { to = from; },
    nullptr,  // an entry assigned from an empty one holds none
    &ReleaseInterpreter,
};

}  // namespace

Zere_Interpreter& HoldNewInterpreter(OpaqueOwner<Zere_Interpreter>& owner) {
  auto* interpreter = new Zere_Interpreter();
  owner.Reset(interpreter, &kHeldInterpreterOps);
  return *interpreter;
}

void UpdateParallelEntry(ParallelEventEntry& entry) {
  auto& interpreter = entry.interpreter;
  bool& stopPending = entry.stopPending;
  if (ShouldRun(entry.commonEventIndex)) {
    stopPending = false;
    if (interpreter) return;
    Zere_Interpreter& started = HoldNewInterpreter(interpreter);
    started.Setup(false);
    started.isParallel = 1;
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

void FinishParallelStop(ParallelEventEntry& entry) {
  if (entry.stopPending && entry.interpreter && entry.interpreter->updating == 0) entry.interpreter.reset();
  entry.stopPending = false;
}
