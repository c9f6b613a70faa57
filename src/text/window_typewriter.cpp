/*
 * Moves the count of revealed text on by one frame and tests whether it has reached the end.
 */
#include "text/window_typewriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "state/startup_globals.h"

namespace {

constexpr double kCounterLimit = 50000000.0;

}  // namespace

void AdvanceWindowTypewriter(TextObject& t) {
  t.previousCounter = t.displayCounter;
  if (t.keyWait == 0 && t.waitFrames < 1) {
    t.displayCounter = std::min(kCounterLimit, t.displayCounter + double(gFrameStep) * t.speed / 30.0);
  }
  // Counted down after the test above, so the frame in which the wait runs out still reveals
  // nothing.
  if (t.waitFrames > 0) t.waitFrames -= gFrameStep;
}

bool TextFullyShown(const TextObject& t) {
  return int64_t(t.text.size()) <= int64_t(std::trunc(t.displayCounter)) + int64_t(t.codeBytes);
}
