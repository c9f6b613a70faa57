// The screen tone and flash (151) and the start of the prepared transition (162).

#include <algorithm>
#include <array>
#include <cstdint>

#include "interpreter/zere_interpreter.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kFlashBit = 0x1000000;
// The tone and flash keep their times in 16 bits: the length (time + 1) is at most 32,767.
constexpr int32_t kLongestTime = 32766;

int16_t ClampInt16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A channel percentage (100 neutral) as a tone value; large percentages stop at the 16-bit limits instead
// of wrapping round to the other side.
int16_t ToneValue(int32_t percent) { return ClampInt16((int64_t{percent} - 100) * 255 / 100); }

}  // namespace

bool Zere_Interpreter::CommandScreenTone() {
  const EventCommand& c = *currentCommand;
  const int32_t word = c.Arg(1);
  const int16_t length = int16_t(std::clamp(ArgValue(2), 0, kLongestTime) + 1);
  std::array<int16_t, 3> tone{};
  for (size_t k = 0; k < 3; ++k) {
    tone[k] = ToneValue(c.args.size() >= 4 ? ArgValue(3 + k) : (word >> (8 * k)) & 0xFF);
  }
  Zere_System& s = gSystem;
  if (word & kFlashBit) {
    for (size_t k = 0; k < 3; ++k) s.flashColor[k] = ClampInt16(int64_t{tone[k]} + 255);
    s.flashRemaining = s.flashDuration = length;
  } else {
    s.toneTarget = tone;
    s.toneStart = s.toneCurrent;
    s.toneRemaining = s.toneDuration = length;
  }
  return true;
}

bool Zere_Interpreter::CommandStartTransition() { return gSceneController.StartTransition(); }
