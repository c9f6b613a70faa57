// A pass of variable operations (command 121, full form) run by an interpreter 10^6 times, against a plain
// C++ loop doing the same arithmetic on an array, measured in the same run. A pass is one run of the
// program from its first line to its end: the interpreter starts it again on the same list each time.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "data/common_event.h"
#include "data/database.h"
#include "interpreter/zere_interpreter.h"
#include "interpreter/zere_variables.h"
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
  const auto start = std::chrono::steady_clock::now();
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
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

int64_t InterpretedPasses(Zere_Interpreter& in, const std::vector<EventCommand>& program) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPasses; ++i) {
    gCommandSteps = 0;
    in.Start(&program, -1, 0);
    in.Update();
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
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

}  // namespace
