// One picture's delayed-command queue with the argument's count of entries, every other one due in the frame
// (an unknown kind, so running it costs nothing): "per_entry" is the time per entry of one frame's walk,
// which stays flat when the walk is linear in the entries.
#include "picture/picture_queue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "state/startup_globals.h"

namespace {

void BM_QueueWithHalfDue(benchmark::State& state) {
  gFrameStep = 1;
  const auto entries = static_cast<int32_t>(state.range(0));
  Zere_Picture p;
  for (auto _ : state) {
    state.PauseTiming();
    p.queuedInts.clear(), p.queuedStrings.clear();
    for (int32_t k = 0; k < entries; ++k) QueuePictureCommand(p, {k % 2, 99}, "", "");
    state.ResumeTiming();
    RunPictureQueue(p);
    benchmark::DoNotOptimize(p.queuedInts.data());
  }
  state.counters["left"] = double(p.queuedInts.size());
  state.counters["per_entry"] = benchmark::Counter(
      double(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueueWithHalfDue)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
