// Cost of one empty frame of the window loop: pump, clear, flip.
#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"

// Nothing is drawn between the clear and the flip, so the result is the base cost that a frame
// with draws adds to. Opening and closing the hidden window stay outside the timed loop.
static void BM_EmptyFrame(benchmark::State& state) {
  platform::PlatformConfig config;
  config.width = 800;
  config.height = 600;
  config.hidden = true;
  if (!platform::PlatformInit(config)) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return;
  }
  for (auto _ : state) {
    platform::ProcessMessages();
    platform::ClearBackBuffer(0, 0, 0);
    platform::FlipScreen();
  }
  platform::PlatformQuit();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

static void BM_ClockRead(benchmark::State& state) {
  // DoNotOptimize keeps the compiler from dropping a read whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(platform::GetNowUs());
}
BENCHMARK(BM_ClockRead);
