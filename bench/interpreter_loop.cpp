// A pass of variable operations (command 121) run by an interpreter 10^6 times, against a plain C++ loop
// doing the same arithmetic on an array, measured in the same run. A pass is one run of the program from
// its first line to its end: the interpreter starts it again on the same list each time.
//
// Times are the thread's CPU time. BM_VariableOperationPasses: the full form. BM_PreparedPasses: the same arithmetic as a common event,
// run plain (full form) and after the optimiser (fast codes and the pointer form). BM_FastFormPasses: a
// body of fast codes only.

#include <benchmark/benchmark.h>

#include <array>

#include "thread_cpu_time.h"
#include "data/common_event.h"
#include "data/database.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/zere_interpreter.h"
#include "variables/zere_variables.h"
#include "state/scene_controller.h"

namespace {

constexpr int kPasses = 1000000;
constexpr int32_t kVar = 2000000;
constexpr int kBody = 10;

EventCommand Op(int32_t target, int32_t a, int32_t b, int32_t op, int32_t calc, int32_t options) {
  EventCommand c;
  c.args = {121, target, a, b, options | op << 8 | calc << 12};
  return c;
}

// x0 += 1; x1 = x0 + x2; x2 -= 3; x3 = x0 * 7; x4 = x1 / 3; x5 = x0 % 13; x6 = max(x6, x5); x7 = x0 & 255;
// x8 += x7; x9 = x8 - x4.
std::vector<EventCommand> Body() {
  constexpr int32_t lit = 1 << 2, litB = 1 << 3;
  std::vector<EventCommand> list = {
      Op(kVar + 0, 1, 0, 1, 0, lit | litB),    Op(kVar + 1, kVar + 0, kVar + 2, 0, 0, 0),
      Op(kVar + 2, 3, 0, 2, 0, lit | litB),    Op(kVar + 3, kVar + 0, 7, 0, 2, litB),
      Op(kVar + 4, kVar + 1, 3, 0, 3, litB),   Op(kVar + 5, kVar + 0, 13, 0, 4, litB),
      Op(kVar + 6, kVar + 5, 0, 6, 0, litB),   Op(kVar + 7, kVar + 0, 255, 0, 5, litB),
      Op(kVar + 8, kVar + 7, 0, 1, 0, litB),   Op(kVar + 9, kVar + 8, kVar + 4, 0, 1, 0),
  };
  EventCommand end;
  end.args = {COMMAND_END};
  list.push_back(end);
  return list;
}

int64_t PlainPasses(std::array<int32_t, kBody>& x) {
  const int64_t start = ThreadCpuNanoseconds();
  for (int i = 0; i < kPasses; ++i) {
    x[0] += 1;
    x[1] = x[0] + x[2];
    x[2] -= 3;
    x[3] = x[0] * 7;
    x[4] = x[1] / 3;
    x[5] = x[0] % 13;
    x[6] = std::max(x[6], x[5]);
    x[7] = x[0] & 255;
    x[8] += x[7];
    x[9] = x[8] - x[4];
    benchmark::DoNotOptimize(x);
  }
  return ThreadCpuNanoseconds() - start;
}

int64_t InterpretedPasses(Zere_Interpreter& in, const std::vector<EventCommand>& program) {
  const int64_t start = ThreadCpuNanoseconds();
  for (int i = 0; i < kPasses; ++i) {
    gCommandSteps = 0;
    in.Start(&program, -1, 0);
    in.Update();
  }
  return ThreadCpuNanoseconds() - start;
}

void BM_VariableOperationPasses(benchmark::State& state) {
  gSceneController.sceneState = SCENE_PLAY;
  gSystemDatabase.types.assign(16, DatabaseType());
  gSystemDatabase.types[14].entries.Resize(100);
  gVariables = Zere_Variables();
  const std::vector<EventCommand> program = Body();
  Zere_Interpreter in;
  std::array<int32_t, kBody> plain{};
  int64_t interpreted = 0, direct = 0;
  for (auto _ : state) {
    interpreted += InterpretedPasses(in, program);
    direct += PlainPasses(plain);
  }
  const double commands = double(state.iterations()) * kPasses * kBody;
  state.counters["ns_per_command"] = double(interpreted) / commands;
  state.counters["plain_ns_per_op"] = double(direct) / commands;
  state.counters["ratio"] = double(interpreted) / double(direct);
  state.counters["x9"] = gVariables.GetValue(kVar + 9) == plain[9] ? 1 : 0;  // both computed the same
}

BENCHMARK(BM_VariableOperationPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same arithmetic with every operand below 1,000,000 taken as a number (no literal flags), so that the
// optimiser can prepare each command: fast codes for + - * and the pointer form for / % max &.
std::vector<EventCommand> PreparableBody() {
  std::vector<EventCommand> list = {
      Op(kVar + 0, 1, 0, 1, 0, 0),           Op(kVar + 1, kVar + 0, kVar + 2, 0, 0, 0),
      Op(kVar + 2, 3, 0, 2, 0, 0),           Op(kVar + 3, kVar + 0, 7, 0, 2, 0),
      Op(kVar + 4, kVar + 1, 3, 0, 3, 0),    Op(kVar + 5, kVar + 0, 13, 0, 4, 0),
      Op(kVar + 6, kVar + 5, 0, 6, 0, 0),    Op(kVar + 7, kVar + 0, 255, 0, 5, 0),
      Op(kVar + 8, kVar + 7, 0, 1, 0, 0),    Op(kVar + 9, kVar + 8, kVar + 4, 0, 1, 0),
  };
  list.push_back(Op(0, 0, 0, 0, 0, 0));
  list.back().args = {COMMAND_END};
  return list;
}

// x0 += 1; x1 = x0 + x2; x2 -= x0 - 3; x3 = x0 * 7; x4 = x1 - x3; x5 += x4 * 2; x6 = x5 + x0; x7 *= 1 + 0;
// x8 = x6 - x2; x9 += x8 + 1: + - * only, each a fast code.
std::vector<EventCommand> FastBody() {
  std::vector<EventCommand> list = {
      Op(kVar + 0, 1, 0, 1, 0, 0),           Op(kVar + 1, kVar + 0, kVar + 2, 0, 0, 0),
      Op(kVar + 2, kVar + 0, 3, 2, 1, 0),    Op(kVar + 3, kVar + 0, 7, 0, 2, 0),
      Op(kVar + 4, kVar + 1, kVar + 3, 0, 1, 0), Op(kVar + 5, kVar + 4, 2, 1, 2, 0),
      Op(kVar + 6, kVar + 5, kVar + 0, 0, 0, 0), Op(kVar + 7, 1, 0, 3, 0, 0),
      Op(kVar + 8, kVar + 6, kVar + 2, 0, 1, 0), Op(kVar + 9, kVar + 8, 1, 1, 0, 0),
  };
  list.push_back(Op(0, 0, 0, 0, 0, 0));
  list.back().args = {COMMAND_END};
  return list;
}

int64_t PlainFastPasses(std::array<int32_t, kBody>& x) {
  const int64_t start = ThreadCpuNanoseconds();
  for (int i = 0; i < kPasses; ++i) {
    x[0] += 1;
    x[1] = x[0] + x[2];
    x[2] -= x[0] - 3;
    x[3] = x[0] * 7;
    x[4] = x[1] - x[3];
    x[5] += x[4] * 2;
    x[6] = x[5] + x[0];
    x[7] *= 1;
    x[8] = x[6] - x[2];
    x[9] += x[8] + 1;
    benchmark::DoNotOptimize(x);
  }
  return ThreadCpuNanoseconds() - start;
}

// The program as common event 0 of a fresh store; optimised when asked.
void SetUpCommonEvent(std::vector<EventCommand> program, bool optimise) {
  gSceneController.sceneState = SCENE_PLAY;
  gSystemDatabase.types.assign(16, DatabaseType());
  gSystemDatabase.types[14].entries.Resize(100);
  gCommonEvents.assign(1, CommonEvent());
  gCommonEvents[0].commands = std::move(program);
  gVariables = Zere_Variables();
  if (optimise) OptimizeCommonEvents();
}

std::array<int32_t, kBody> Variables() {
  std::array<int32_t, kBody> x{};
  for (int i = 0; i < kBody; ++i) x[size_t(i)] = gVariables.GetValue(kVar + i);
  return x;
}

void BM_PreparedPasses(benchmark::State& state) {
  Zere_Interpreter in;
  std::array<int32_t, kBody> plain{};
  int64_t full = 0, prepared = 0, direct = 0;
  bool same = true;
  for (auto _ : state) {
    SetUpCommonEvent(PreparableBody(), false);
    full += InterpretedPasses(in, gCommonEvents[0].commands);
    const std::array<int32_t, kBody> fullResult = Variables();
    SetUpCommonEvent(PreparableBody(), true);
    prepared += InterpretedPasses(in, gCommonEvents[0].commands);
    same = same && Variables() == fullResult;
    direct += PlainPasses(plain);
  }
  const double commands = double(state.iterations()) * kPasses * kBody;
  state.counters["full_ns_per_command"] = double(full) / commands;
  state.counters["prepared_ns_per_command"] = double(prepared) / commands;
  state.counters["speedup"] = double(full) / double(prepared);
  state.counters["prepared_ratio_to_plain"] = double(prepared) / double(direct);
  state.counters["same_result"] = same ? 1 : 0;
}

BENCHMARK(BM_PreparedPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FastFormPasses(benchmark::State& state) {
  Zere_Interpreter in;
  std::array<int32_t, kBody> plain{};
  int64_t fast = 0, direct = 0;
  for (auto _ : state) {
    SetUpCommonEvent(FastBody(), true);
    fast += InterpretedPasses(in, gCommonEvents[0].commands);
    direct += PlainFastPasses(plain);
  }
  const double commands = double(state.iterations()) * kPasses * kBody;
  state.counters["ns_per_command"] = double(fast) / commands;
  state.counters["plain_ns_per_op"] = double(direct) / commands;
  state.counters["ratio"] = double(fast) / double(direct);
  state.counters["x9"] = Variables()[9] == plain[9] ? 1 : 0;  // both computed the same
}

BENCHMARK(BM_FastFormPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
