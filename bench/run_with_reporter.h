#pragma once
// The main of a benchmark program whose reporter adds its own summary to the console's table.

#include <benchmark/benchmark.h>

#include "support/help_words.h"

inline int RunWithReporter(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  test::TakeBenchmarkHelpWords(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
