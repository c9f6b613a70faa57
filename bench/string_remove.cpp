// Removing and replacing every occurrence in a long compiled text, as the string operation does: "Nested"
// removes a two-byte pattern whose removals keep forming new occurrences (n "a" then n "b"), "Spread" a
// one-byte pattern found every fourth byte, "Replace" replaces that one with two bytes. The argument is the
// text's length; "per_byte" stays flat when the work is linear in it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "text/edit_compiled_text.h"

namespace {

void PerByte(benchmark::State& state) {
  state.counters["per_byte"] = benchmark::Counter(
      double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string Spread(size_t length) {
  std::string text;
  while (text.size() < length) text += "abc-";
  return text;
}

void BM_RemoveNested(benchmark::State& state) {
  const auto half = static_cast<size_t>(state.range(0) / 2);
  const std::string text = std::string(half, 'a') + std::string(half, 'b');
  for (auto _ : state) benchmark::DoNotOptimize(RemoveFromCompiledText(text, "ab"));
  PerByte(state);
}
BENCHMARK(BM_RemoveNested)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMicrosecond);

void BM_RemoveSpread(benchmark::State& state) {
  const std::string text = Spread(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RemoveFromCompiledText(text, "-"));
  PerByte(state);
}
BENCHMARK(BM_RemoveSpread)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMicrosecond);

// The same texts led by a colour sequence: the removal then steps over sequences as it walks.
const std::string kColour("\x01\x03\x32\x20", 4);

void BM_RemoveNestedAfterASequence(benchmark::State& state) {
  const auto half = static_cast<size_t>(state.range(0) / 2);
  const std::string text = kColour + std::string(half, 'a') + std::string(half, 'b');
  for (auto _ : state) benchmark::DoNotOptimize(RemoveFromCompiledText(text, "ab"));
  PerByte(state);
}
BENCHMARK(BM_RemoveNestedAfterASequence)->Arg(100000)->Arg(400000)->Unit(benchmark::kMicrosecond);

void BM_RemoveSpreadAfterASequence(benchmark::State& state) {
  const std::string text = kColour + Spread(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RemoveFromCompiledText(text, "-"));
  PerByte(state);
}
BENCHMARK(BM_RemoveSpreadAfterASequence)->Arg(100000)->Arg(400000)->Unit(benchmark::kMicrosecond);

void BM_Replace(benchmark::State& state) {
  const std::string text = Spread(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceInCompiledText(text, "-", "+="));
  PerByte(state);
}
BENCHMARK(BM_Replace)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMicrosecond);

}  // namespace
