#pragma once
// Fixed sequences of named steps (start-up, the title restart, the frame update): each runs in order until
// one answers false. An observer, when set, is told each step's name before it runs (tests record the order).

#include <cstddef>

template <class Context>
struct RuntimeStep {
  const char* name;
  bool (*run)(Context& context);  // false ends the sequence
};

// Receives the name of every step about to run; null when nobody listens.
extern void (*gRuntimeStepObserver)(const char* name);

template <class Context, size_t N>
bool RunSteps(const RuntimeStep<Context> (&steps)[N], Context& context) {
  for (const RuntimeStep<Context>& step : steps) {
    if (gRuntimeStepObserver) gRuntimeStepObserver(step.name);
    if (!step.run(context)) return false;
  }
  return true;
}
