// One picture's delayed-command queue with the argument's count of entries, every other one due in the
// frame (an unknown kind, so running it costs nothing): "per_entry" is the time per entry of one frame's
// walk, which stays flat when the walk is linear in the entries (beyond the caches, a memory fetch an
// entry). One frame of a game's endless loop that shows a picture with a delay at every step the frame
// allows: its time, the peak of resident memory the queue adds and the bytes an entry costs ("entry_B"). A
// game's endless loop that shows pictures 1..5000 (the range form of the show command) with the argument's
// delay, run by the interpreter until the endless-loop report: one frame's time, the peak of memory it
// adds and the entries all queues hold, beside a plain endless loop; and the same loop run frame after
// frame until all queues hold their bound, with the peak and the bytes an entry costs.
#include "picture/picture_queue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loop_frame.h"
#include "peak_memory.h"
#include "picture/picture_list.h"
#include "platform/graphics/recording.h"
#include "state/bound_drops.h"
#include "state/startup_globals.h"
#include "support/runtime_error_capture.h"

namespace {

// No queued entry counted from an earlier benchmark; a bench writes no error log.
void FreshQueues() {
  gPictures = PictureList();
  gPictureQueueDropLogged = true;
}

// Peak bytes an entry of the queues costs.
double BytesAnEntry(const bench::PeakMemory& peak) {
  return QueuedPictureCommands() ? double(peak.PeakBytes()) / double(QueuedPictureCommands()) : 0;
}

void BM_QueueWithHalfDue(benchmark::State& state) {
  FreshQueues();
  gFrameStep = 1;
  const auto entries = static_cast<int32_t>(state.range(0));
  Zere_Picture p;
  for (auto _ : state) {
    state.PauseTiming();
    ClearPictureQueue(p);
    for (int32_t k = 0; k < entries; ++k) QueuePictureCommand(p, {k % 2, 99}, "", "");
    state.ResumeTiming();
    RunPictureQueue(p);
    benchmark::DoNotOptimize(p.queuedInts.data());
  }
  state.counters["left"] = double(p.queuedInts.size());
  state.counters["per_entry"] = benchmark::Counter(
      double(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueueWithHalfDue)->Arg(2500)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The interpreter's step limit of one frame.
constexpr int kStepsAFrame = 5000000;

void BM_EndlessLoopOfDelayedShows(benchmark::State& state) {
  FreshQueues();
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
  state.counters["entry_B"] = BytesAnEntry(peak);
  ClearPictureQueue(p);
}
BENCHMARK(BM_EndlessLoopOfDelayedShows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Command 150: a window picture of the box shape, pictures 1 to 5000, with `delay`, in an endless loop.
std::vector<EventCommand> RangeShowLoop(int32_t delay) {
  std::vector<int32_t> show(26, 0);
  show[0] = 150, show[1] = 3 << 4 | 1 << 24, show[2] = 1, show[4] = 30, show[5] = 20, show[6] = 1;
  show[7] = 255, show[8] = 40, show[9] = 50, show[10] = 100, show[13] = 0x646464;
  show[14] = delay, show[15] = 5000;
  return bench::EndlessLoop({test::MakeCommand(show, {"<SQUARE>"})});
}

void BM_EndlessLoopOfRangeShows(benchmark::State& state) {
  platform::UseRecordingGraphics(640, 480);
  bench::SetUpLoopGame();
  FreshQueues();
  bench::RunLoopFrames(state, RangeShowLoop(static_cast<int32_t>(state.range(0))));
  state.counters["entries"] = double(QueuedPictureCommands());
  gPictures = PictureList();
}
BENCHMARK(BM_EndlessLoopOfRangeShows)->Arg(100)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The loop with a delay of 100, one frame after another (each ended by the report, the queues counting down
// by one), until all queues hold their bound: "frames" it took, and the whole run's peak.
void BM_RangeShowLoopToTheBound(benchmark::State& state) {
  platform::UseRecordingGraphics(640, 480);
  bench::SetUpLoopGame();
  FreshQueues();
  const std::vector<EventCommand> program = RangeShowLoop(100);
  test::RuntimeErrorCapture reports;
  bench::PeakMemory peak;
  int frames = 0;
  for (auto _ : state) {
    peak.Begin();
    for (; frames < 20 && QueuedPictureCommands() < MAX_QUEUED_PICTURE_COMMANDS_IN_ALL; ++frames) {
      Zere_Interpreter in;
      in.Start(&program, -1, -1);
      StartFrameCounts();
      in.Update();
      UpdatePictures();
    }
  }
  state.counters["frames"] = frames;
  state.counters["entries"] = double(QueuedPictureCommands());
  state.counters["peak_MB"] = double(peak.PeakBytes()) / double(1 << 20);
  state.counters["entry_B"] = BytesAnEntry(peak);
  gPictures = PictureList();
}
BENCHMARK(BM_RangeShowLoopToTheBound)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(bench::BM_PlainEndlessLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
