/*
 * Computes the reveal progress of a text from values passed in, keeping no state.
 */
#include "picture/picture_typewriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

double StepOf(int32_t frameStep, double speed) { return frameStep * speed / 30; }

}  // namespace

double AdvanceTypewriter(double displayCounter, int32_t frameStep, double speed) {
  return std::min(50000000.0, displayCounter + StepOf(frameStep, speed));
}

bool TypewriterDone(double displayCounter, int32_t codeBytes, int32_t frameStep, double speed, size_t textBytes) {
  // With counter 9.7, no code bytes, step 1 and speed 30, this is 9 - 1 + 1 = 9.
  const double reached = std::trunc(displayCounter) + codeBytes - StepOf(frameStep, speed) + 1;
  return reached >= static_cast<double>(textBytes);
}
