// One picture's delayed-command queue with the argument's count of entries (up to the queue's bound), every
// other one due in the frame (an unknown kind, so running it costs nothing): "per_entry" is the time per
// entry of one frame's walk, which stays flat when the walk is linear in the entries. And one frame of a
// game's endless loop that shows a picture with a delay at every step the frame allows: its time and the
// peak of resident memory the queue adds.
#include "picture/picture_queue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peak_memory.h"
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
BENCHMARK(BM_QueueWithHalfDue)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The interpreter's step limit of one frame.
constexpr int kStepsAFrame = 5000000;

void BM_EndlessLoopOfDelayedShows(benchmark::State& state) {
  bench::PeakMemory peak;
  Zere_Picture p;
  for (auto _ : state) {
    peak.Begin();
    // A show entry as the show command queues it: delay, kind and its fourteen arguments.
    for (int step = 0; step < kStepsAFrame; ++step) {
      QueuePictureCommand(p, {100, 0, 0, 0, 0, 0, 255, 0, 100, 100, 0, 0, 6579300, 0, 1, 1},
                          "Picture/title.png", "");
    }
    benchmark::DoNotOptimize(p.queuedInts.data());
  }
  state.counters["entries"] = double(p.queuedInts.size());
  state.counters["peak_MB"] = double(peak.PeakBytes()) / double(1 << 20);
}
BENCHMARK(BM_EndlessLoopOfDelayedShows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
