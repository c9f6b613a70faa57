#pragma once
// The test and benchmark programs answer -h as their frameworks' --help, under a usage line of their own.

#include <cstdio>
#include <filesystem>

#include "platform/usage.h"

namespace test {

// When a word asks for help: prints "Usage: <program> <words>", `what` and a blank line, and turns each such
// word into "--help" for the framework, which prints its flags and ends the program.
inline void TakeHelpWords(int argc, char** argv, const char* words, const char* what) {
  bool asked = false;
  for (int i = 1; i < argc; ++i) {
    if (!platform::IsHelpWord(argv[i])) continue;
    argv[i] = const_cast<char*>("--help");
    asked = true;
  }
  if (!asked) return;
  std::printf("Usage: %s %s\n%s\n\n", std::filesystem::path(argv[0]).filename().c_str(), words, what);
  std::fflush(stdout);
}

// The same for a Google Benchmark program.
inline void TakeBenchmarkHelpWords(int argc, char** argv) {
  TakeHelpWords(argc, argv, "[Google Benchmark flags below]", "Runs this program's benchmarks.");
}

}  // namespace test
