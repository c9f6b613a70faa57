// The route of a move-route command prepared for its target: relative ids made absolute for the target and
// operands read now, except the variables that a step reads when it runs.

#include "data/move_route.h"
#include "interpreter/zere_interpreter.h"
#include "state/data_version.h"

namespace {

constexpr int32_t kDataVersionLateRead = 325;

bool InRange(int32_t a, int32_t low, int32_t high) { return a >= low && a <= high; }

// Argument `a` of a step for target `target`, with `on` reading as the target.
int32_t PrepareArgument(Zere_Interpreter& on, int32_t a, int32_t target) {
  if (gDataVersion < kDataVersionLateRead) return on.GetValue(a);
  if (InRange(a, 1100000, 1199999)) {
    // The party has no self variables: the argument stays for the route check to report (and reads 0).
    if (target < 0) return a;
    return int32_t(1000000 + 10 * int64_t{target} + (a - 1100000));
  }
  if (InRange(a, 1000000, 1099999) || InRange(a, 2000000, 2999999)) return a;
  return on.GetValue(a);
}

}  // namespace

MoveRoute MoveRoute::CopyForCommand(Zere_Interpreter& on, int32_t target) const {
  MoveRoute out;
  out.options = options;
  out.steps = steps;
  const int32_t keptEvent = on.eventId;
  on.eventId = target;
  for (MoveCommand& step : out.steps) {
    const bool changesVariable = step.code == 28 || step.code == 55;
    for (size_t k = changesVariable ? 1 : 0; k < step.args.size(); ++k) {
      step.args[k] = PrepareArgument(on, step.args[k], target);
    }
  }
  on.eventId = keptEvent;
  return out;
}
