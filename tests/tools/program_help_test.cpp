// Every program of the project answers -h and --help alike: its usage on standard output, status 0, before
// it checks a display, builds or writes anything. zere-sample-game takes a first argument starting with "-"
// as an unknown option (status 2, the usage on standard error), not as the folder to write into.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "authoring/temp_game_folder.h"
#include "support/command_run.h"

namespace {

// Runs `program` with `args` from the empty folder `cwd`, without a display; standard error goes to a file of
// `scratch`. A run that would not stop ends after 60 seconds (code 124).
test::CommandRun RunFrom(const test::TempGameFolder& cwd, const test::TempGameFolder& scratch,
                         const std::string& program, const std::string& args) {
  return test::RunCommandLine(
      "cd '" + cwd.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
          "ZERE_BUILD_DIR='" + ZERE_BUILD_DIR + "' timeout 60 " + program + " " + args + " </dev/null",
      scratch.PathOf("err"));
}

const std::string kTools = std::string(ZERE_TOOLS_DIR) + "/";

TEST(ProgramHelpTest, EveryProgramPrintsItsUsageForHelpAndEndsWithZero) {
  const struct {
    std::string program, usage;
  } programs[] = {
      {std::string(ZERE_SOURCE_DIR) + "/run.sh", "Usage: run.sh [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window] [--version]\n"},
      {kTools + "zere-driver", "usage: zere-driver GAME_FOLDER [--frames N]"},
      {kTools + "zere-pack", "usage: zere-pack [-k KEY]"},
      {kTools + "zere-soak", "usage: zere-soak GAME_FOLDER --seconds N --seed S"},
      {kTools + "zere-sample-game", "usage: zere-sample-game OUT_FOLDER [--archive] [--download-base URL]\n"},
  };
  for (const auto& p : programs) {
    for (const char* word : {"-h", "--help"}) {
      SCOPED_TRACE(p.program + " " + word);
      test::TempGameFolder cwd, scratch;
      const test::CommandRun run = RunFrom(cwd, scratch, p.program, word);
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(run.out.rfind(p.usage, 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(std::filesystem::is_empty(cwd.Path())) << "something was written";
    }
  }
}

TEST(ProgramHelpTest, TheSampleGamesFirstArgumentStartingWithADashIsAnUnknownOption) {
  const std::string usage = "usage: zere-sample-game OUT_FOLDER [--archive] [--download-base URL]\n";
  for (const char* args : {"-x", "--archive", "-x --archive"}) {
    SCOPED_TRACE(args);
    test::TempGameFolder cwd, scratch;
    const test::CommandRun run = RunFrom(cwd, scratch, kTools + "zere-sample-game", args);
    EXPECT_EQ(run.code, 2) << run.err;
    const std::string word = std::string(args).substr(0, std::string(args).find(' '));
    EXPECT_EQ(run.err.rfind("zere-sample-game: unknown option " + word + "\n" + usage, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(cwd.Path())) << "a folder was written";
  }
}

}  // namespace
