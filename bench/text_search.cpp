// The search of compiled text (a pattern of more than 3 bytes, searched as plain bytes) beside the C
// library's memmem on the same data: a 1 MiB text of one byte and a 512 KiB pattern of it that ends in
// another byte (not found; the case that took seconds when every place was compared), and a 100,000-byte
// text searched for a 4-byte pattern at its end. The removal of a pattern walks the text once too.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string>

#include "text/edit_compiled_text.h"
#include "text/find_in_compiled_text.h"

namespace {

struct Data {
  std::string text, pattern;
};

Data MakeData(int64_t kind) {
  if (kind == 0) return {std::string(1 << 20, 'a'), std::string((1 << 19) - 1, 'a') + "b"};
  return {std::string(100000, 'x') + "abcd", "abcd"};
}

void BM_FindInCompiledText(benchmark::State& state) {
  const Data d = MakeData(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(FindInCompiledText(d.text, d.pattern, 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_FindInCompiledText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Memmem(benchmark::State& state) {
  const Data d = MakeData(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(memmem(d.text.data(), d.text.size(), d.pattern.data(), d.pattern.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_Memmem)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RemoveFromCompiledText(benchmark::State& state) {
  const Data d = MakeData(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RemoveFromCompiledText(d.text, d.pattern));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_RemoveFromCompiledText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
