// The benchmark programs' main: Google Benchmark's own, answering -h as --help. A program with a main of its
// own calls test::TakeBenchmarkHelpWords the same way.

#include <benchmark/benchmark.h>

#include "platform/made_in_main.h"
#include "support/help_words.h"

int main(int argc, char** argv) {
  test::TakeBenchmarkHelpWords(argc, argv);
  benchmark::Initialize(&argc, argv);
  platform::MakeGameWideObjects();
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
