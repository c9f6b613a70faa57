// One input update per frame over scripted devices: idle, and with the input changing every update (the
// input record then grows by one entry per update).

#include <benchmark/benchmark.h>

#include "platform/input/scripted_devices.h"
#include "runtime/replay_record.h"
#include "state/input_state.h"
#include "state/startup_globals.h"

namespace {

void RunUpdates(benchmark::State& state, bool changing) {
  gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1, gFrameStep = 1;
  platform::ScriptedDevices devices;
  devices.padPresent = true;
  devices.mouseX = devices.mouseY = 100;
  platform::SetScriptedDevices(&devices);
  ResetInputFlags();
  gReplay = ReplayRecord();
  int frame = 0;
  for (auto _ : state) {
    if (changing) devices.keys[205] = ++frame & 1;  // right arrow on, off, on ...
    InputState::Update();
    benchmark::DoNotOptimize(gInput.direction4Repeat);
  }
  state.counters["recordEntries"] = static_cast<double>(gReplay.kinds.size());
  platform::SetScriptedDevices(nullptr);
}

void BM_InputUpdateIdle(benchmark::State& state) { RunUpdates(state, false); }
void BM_InputUpdateChanging(benchmark::State& state) { RunUpdates(state, true); }

BENCHMARK(BM_InputUpdateIdle);
BENCHMARK(BM_InputUpdateChanging);

}  // namespace
