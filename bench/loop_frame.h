#pragma once
// One frame of an event program that loops without end: an interpreter runs it from its first line until the
// frame's step limit or the guard of its time stops it with the endless-loop report. Gives the frame's CPU
// and wall-clock time, the peak of resident memory it added and the passes of the loop, beside the same
// figures of a plain endless loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "data/event_command.h"
#include "interpreter/zere_interpreter.h"
#include "peak_memory.h"
#include "state/frame_limits.h"
#include "state/scene_controller.h"
#include "support/runtime_error_capture.h"
#include "thread_cpu_time.h"
#include "variables/zere_variables.h"

namespace bench {

// Normal variable 0 counts the loop's passes.
constexpr int32_t kPassCounter = 2000000;

// A game that plays, with ten normal variables (string variables grow as they are written).
inline void SetUpLoopGame() {
  gSceneController.sceneState = SCENE_PLAY;
  gVariables.variableSets.assign(1, std::vector<int32_t>(10, 0));
}

// Loop start, the body, the pass counted, loop end, end.
inline std::vector<EventCommand> EndlessLoop(std::vector<EventCommand> body) {
  std::vector<EventCommand> program{test::MakeCommand({170})};
  for (EventCommand& c : body) {
    c.indent = 1;
    program.push_back(std::move(c));
  }
  program.push_back(test::MakeCommand({121, kPassCounter, 1, 0, 1 << 8 | 1 << 2 | 1 << 3}, {}, 1));
  program.push_back(test::MakeCommand({498}));
  program.push_back(test::MakeCommand({COMMAND_END}));
  return program;
}

// Runs the program for one frame per iteration and reports its figures: "frame_ms" (CPU time), "wall_ms",
// "peak_MB", "passes" of the loop and "reports" (1 when the frame ended with the report).
inline void RunLoopFrames(benchmark::State& state, const std::vector<EventCommand>& program) {
  test::RuntimeErrorCapture reports;
  PeakMemory peak;
  int64_t cpu = 0, wall = 0, peakBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gVariables.SetValue(kPassCounter, 0);
    Zere_Interpreter in;
    in.Start(&program, -1, -1);
    StartFrameCounts();
    reports.Clear();
    peak.Begin();
    state.ResumeTiming();
    const int64_t start = ThreadCpuNanoseconds();
    const auto wallStart = std::chrono::steady_clock::now();
    in.Update();
    cpu += ThreadCpuNanoseconds() - start;
    wall += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallStart)
                .count();
    state.PauseTiming();
    peakBytes = std::max(peakBytes, peak.PeakBytes());
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = double(cpu) / 1e6 / double(state.iterations());
  state.counters["wall_ms"] = double(wall) / 1e6 / double(state.iterations());
  state.counters["peak_MB"] = double(peakBytes) / double(1 << 20);
  state.counters["passes"] = double(gVariables.GetValue(kPassCounter));
  state.counters["reports"] = double(reports.Reports().size());
}

// A loop of nothing but the pass count.
inline void BM_PlainEndlessLoop(benchmark::State& state) {
  SetUpLoopGame();
  RunLoopFrames(state, EndlessLoop({}));
}

}  // namespace bench
