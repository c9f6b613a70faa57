#include "picture/picture_typewriter.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t StepOf(int32_t frameStep, int32_t speed) { return int64_t{frameStep} * speed / 30; }

}  // namespace

double AdvanceTypewriter(double displayCounter, int32_t frameStep, int32_t speed) {
  return std::min(50000000.0, displayCounter + static_cast<double>(StepOf(frameStep, speed)));
}

bool TypewriterDone(double displayCounter, int32_t codeBytes, int32_t frameStep, int32_t speed, size_t textBytes) {
  const double reached = std::trunc(displayCounter) + codeBytes - static_cast<double>(StepOf(frameStep, speed)) + 1;
  return reached >= static_cast<double>(textBytes);
}
