#pragma once
// Clocks and waits. Tests replace the time source to drive frame pacing deterministically.

#include <cstdint>

namespace platform {

int64_t GetNowMs();  // milliseconds since an arbitrary start
int64_t GetNowUs();  // microseconds since the same start
// Milliseconds since the system started, wrapping at 2^32 (a seed that differs from run to run); with a
// replaced time source, that source's milliseconds.
uint32_t GetTickCountMs();

// Waits the given milliseconds while pumping window messages; returns false when the window is closing.
bool WaitMs(int ms);

// A replaceable time source. `sleepUs` advances a fake clock instead of sleeping.
struct ClockSource {
  int64_t (*nowUs)() = nullptr;
  void (*sleepUs)(int64_t us) = nullptr;
};
void SetClockSource(const ClockSource& source);  // nowUs == nullptr restores the real clock
void SleepUs(int64_t us);                         // sleeps without pumping

}  // namespace platform
