// Writes the sample game into a folder (created when missing; files already there are replaced):
//
//   zere-sample-game OUT_FOLDER [--archive] [--download-base URL]
//
// Two maps joined by a door, a guide who shows the rest of the runtime in a tour that ends in a garden,
// common events, the three databases, a tileset, images and sounds made in code. With --archive the "Data/"
// folder is packed into "Data.tarv" beside it, as a released game ships it. With --download-base the tour
// downloads URL + "/greeting.txt" into the game folder; without it the tour skips the download. Exit code
// 0 on success, 1 with the message on standard error (memory refused: "out of memory"), leaving no temporary
// folder behind, nor OUT_FOLDER when it made it; -h or --help prints the usage, and a first argument starting
// with "-" is an unknown option (exit code 2).

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "authoring/sample_game.h"
#include "platform/program_main.h"
#include "platform/usage.h"

namespace {

constexpr platform::ProgramUsage kUsage = {
    "zere-sample-game",
    "usage: zere-sample-game OUT_FOLDER [--archive] [--download-base URL]\n"
    "(a folder whose name starts with \"-\" is given as ./-name)\n"};

[[noreturn]] void Usage(const std::string& problem) { platform::ExitWithUsageError(kUsage, problem); }

}  // namespace

int Main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '\0') Usage("no folder given");
  platform::AnswerOptionWord(kUsage, argv[1]);
  bool archive = false;
  test::SampleGameOptions options;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--archive") == 0) {
      archive = true;
    } else if (std::strcmp(argv[i], "--download-base") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      options.downloadBaseUrl = argv[++i];
    } else if (platform::IsHelpWord(argv[i])) {
      platform::ExitWithUsage(kUsage);
    } else {
      Usage(std::string("unknown argument ") + argv[i]);
    }
  }
  try {
    test::WriteSampleGameInto(argv[1], archive, options);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "zere-sample-game: %s\n", error.what());
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  return platform::RunProgramMain("zere-sample-game", [&] { return Main(argc, argv); });
}
