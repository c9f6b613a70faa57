// Replays seed corpora through a harness's entry built without libFuzzer, in the normal test run: every file
// of the folders given is one input. Fails when the folders hold no input; a fault in the harness's readers
// ends the run as it would end a fuzzing run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/program_main.h"
#include "platform/usage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Without the sanitizers' allocator the allocation budget counts nothing: a replay checks faults only.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*)(const volatile void*, size_t), void (*)(const volatile void*)) {
  return 0;
}

namespace {

int Main(int argc, char** argv) {
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  const std::string text =
      "Usage: " + program +
      " FOLDER...\nReplays every file of the FOLDERs through the fuzz harness's entry, "
      "built without libFuzzer;\nfails when the FOLDERs hold no input. -h or --help prints "
      "this text.\n";
  const platform::ProgramUsage usage{program.c_str(), text.c_str()};
  for (int i = 1; i < argc; ++i) platform::AnswerOptionWord(usage, argv[i]);
  if (argc < 2) platform::ExitWithUsageError(usage, "no FOLDER given");
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu passed, 0 failed\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc > 0 ? argv[0] : "replay", [&] { return Main(argc, argv); });
}
