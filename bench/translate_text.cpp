// Lookups of the message catalogue: a hit through each function, a miss, and a table rebuild.

#include <benchmark/benchmark.h>

#include "messages/translate.h"

namespace {

void BM_TranslateTextHit(benchmark::State& state) {
  gLanguage = 1;
  for (auto _ : state) benchmark::DoNotOptimize(TranslateText(u"ファイル読み込みエラー"));
}
BENCHMARK(BM_TranslateTextHit);

void BM_TranslateTextWHit(benchmark::State& state) {
  gLanguage = 1;
  for (auto _ : state) benchmark::DoNotOptimize(TranslateTextW(u"ファイル読み込みエラー"));
}
BENCHMARK(BM_TranslateTextWHit);

void BM_TranslateTextMiss(benchmark::State& state) {
  gLanguage = 1;
  for (auto _ : state) benchmark::DoNotOptimize(TranslateText(u"ファイル読み込みエラー "));
}
BENCHMARK(BM_TranslateTextMiss);

// Every lookup follows a language change, so each one rebuilds the whole table.
void BM_TranslateTextRebuild(benchmark::State& state) {
  int32_t language = 0;
  for (auto _ : state) {
    language = 1 - language;
    gLanguage = language;
    benchmark::DoNotOptimize(TranslateText(u"エラー"));
  }
}
BENCHMARK(BM_TranslateTextRebuild);

}  // namespace
