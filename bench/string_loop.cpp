// One frame of a game's endless loop that copies a long text from one string variable into another (the
// string operation): the argument is the text's length. Each frame ends with the endless-loop report; its
// time and the peak of memory it adds stand beside those of a plain endless loop, which the step limit ends.
#include <benchmark/benchmark.h>

#include <string>

#include "loop_frame.h"

namespace {

constexpr int32_t kSource = 3000001, kTarget = 3000002;
constexpr int32_t kFromVariable = 1;  // source form 1, operation 0: the target becomes the source's text

void BM_LongTextCopyLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  gVariables.SetString(kSource, std::string(size_t(state.range(0)), 'a'));
  bench::RunLoopFrames(state,
                       bench::EndlessLoop({test::MakeCommand({122, kTarget, kFromVariable, kSource})}));
}
BENCHMARK(BM_LongTextCopyLoop)->Arg(1)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(bench::BM_PlainEndlessLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
