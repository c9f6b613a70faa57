/*
 * Supplies time and sleep through one replaceable pair of functions, which the waits here also
 * use, so a fake clock drives them all.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace platform {
namespace {

int64_t RealNowUs() {
  // Set on the first call, so the count begins near 0.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

void RealSleepUs(int64_t us) {
  if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

ClockSource& Source() {
  static ClockSource source{RealNowUs, RealSleepUs};
  return source;
}

}  // namespace

void SetClockSource(const ClockSource& source) {
  if (source.nowUs) {
    Source() = source;
    // A source that brings only a time function still gets a working sleep.
    if (!Source().sleepUs) Source().sleepUs = RealSleepUs;
  } else {
    Source() = ClockSource{RealNowUs, RealSleepUs};
  }
}

int64_t GetNowUs() { return Source().nowUs(); }
int64_t GetNowMs() { return Source().nowUs() / 1000; }

uint32_t GetTickCountMs() {
  if (Source().nowUs != RealNowUs) return static_cast<uint32_t>(GetNowMs());
  auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}
void SleepUs(int64_t us) { Source().sleepUs(us); }

bool WaitMs(int ms) {
  const int64_t end = GetNowUs() + int64_t{ms} * 1000;
  for (;;) {
    // Pumped before the time is checked, so even a wait of 0 handles messages once.
    if (PlatformIsRunning() && !ProcessMessages()) return false;
    int64_t left = end - GetNowUs();
    if (left <= 0) return true;
    // Sleeps 1 ms at most between pumps, and less at the end: 300 us left sleeps 300.
    SleepUs(left < 1000 ? left : 1000);
  }
}

}  // namespace platform
