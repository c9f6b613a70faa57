#pragma once
// What the seed writers share: writing one seed file, and the program's entry that writes each corpus into
// its folder of OUT_FOLDER.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/program_main.h"
#include "platform/usage.h"

namespace fuzz {

inline std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Writes `head` then `bytes` as folder/name, making the folder.
inline void SaveSeed(const std::filesystem::path& folder, const std::string& name, std::vector<uint8_t> head,
                     std::string_view bytes) {
  std::filesystem::create_directories(folder);
  head.insert(head.end(), bytes.begin(), bytes.end());
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
}

inline void SaveSeed(const std::filesystem::path& folder, const std::string& name, std::vector<uint8_t> head,
                     const std::vector<uint8_t>& bytes) {
  SaveSeed(folder, name, std::move(head), AsText(bytes));
}

using CorpusWriter = void (*)(const std::filesystem::path& folder);

// main of a seed writer: each corpus goes into OUT_FOLDER/<its name>. -h and --help print the usage and
// write nothing.
inline int RunSeedWriter(int argc, char** argv, const char* program,
                         std::initializer_list<std::pair<const char*, CorpusWriter>> corpora) {
  return platform::RunProgramMain(program, [&] {
    std::string names;
    for (const auto& corpus : corpora) names += std::string(names.empty() ? "" : ", ") + corpus.first;
    const std::string text =
        "Usage: " + std::string(program) +
        " OUT_FOLDER\nWrites the seed corpora of the fuzz harnesses, each into its folder "
        "of OUT_FOLDER:\n  " +
        names + ".\n-h or --help prints this text.\n";
    const platform::ProgramUsage usage{program, text.c_str()};
    for (int i = 1; i < argc; ++i) platform::AnswerOptionWord(usage, argv[i]);
    if (argc != 2) platform::ExitWithUsageError(usage, "one OUT_FOLDER is needed");
    for (const auto& [name, write] : corpora) write(std::filesystem::path(argv[1]) / name);
    return 0;
  });
}

}  // namespace fuzz
