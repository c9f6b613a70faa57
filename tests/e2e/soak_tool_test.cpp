// The soak tool on short runs: the sample game loops with random input and its memory stays within the
// bound; a report that the run did not expect fails it, an expected one is dismissed.

#include <gtest/gtest.h>

#include <string>

#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "e2e/save_load_game.h"

namespace {

// Used twice: as the value of --expect-report in the third case, and as the text that must turn up
// on standard error in the second.
constexpr char kParallelLoadReport[] = "並列実行イベント内でのロードはできません";

// Counts a hit only at position 0 or right after a newline, so "loop 1\na loop 2\nloop 3\n" gives
// 2 for "loop ".
int CountLines(const std::string& text, const std::string& start) {
  int count = 0;
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
    count += at == 0 || text[at - 1] == '\n';
  return count;
}

TEST(SoakToolTest, LoopsWithinTheBoundAndFailsOnAReportThatWasNotExpected) {
  struct Case {
    const char* what;
    bool reportingGame;
    std::string arguments;
    int exitCode;
    const char* error;  // on standard error, when the run fails
  } cases[] = {
      {"the sample game for three seconds", false, "--seconds 3 --seed 11 --loop-frames 40", 0, ""},
      {"a game that shows a report every frame", true, "--seconds 1 --seed 11 --loop-frames 20", 1,
       "a report that was not expected"},
      {"the same report expected", true,
       std::string("--seconds 1 --seed 11 --loop-frames 20 --expect-report ") + kParallelLoadReport, 0, ""},
  };
  // The second and third cases differ only in --expect-report, so that option alone turns exit
  // status 1 into 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder folder;
    const std::string game = folder.PathOf("game");
    ASSERT_TRUE(c.reportingGame ? e2e::WriteSaveLoadGame(game, {.loadsInParallel = true})
                                : e2e::WriteSampleGame(game, false));
    const e2e::ToolRun run = e2e::RunTool("zere-soak", game + " " + c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    if (c.exitCode == 0) {
      // Two lines at least, since a single one would not show that the game started over.
      EXPECT_GE(CountLines(run.out, "loop "), 2) << run.out;
      EXPECT_NE(run.out.find("VmRSS"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(kParallelLoadReport), std::string::npos) << "the report's text is shown\n"
                                                                      << run.err;
    }
    // Checked for the failing case as well: a sanitizer's abort can also end with status 1, which
    // the exit code check alone would take for the expected failure.
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  }
}

TEST(SoakToolTest, WrongArgumentsGiveTheUsage) {
  test::TempGameFolder folder;
  // No arguments at all, no seed, a seed of 0, and a folder path with "missing" glued to its end.
  // Each must give status 2, apart from the 1 of an unexpected report. The first element is
  // spelled as std::string because the braced list needs one type throughout.
  for (const std::string& arguments :
       {std::string(""), folder.Path() + " --seconds 3", folder.Path() + " --seed 0 --seconds 1",
        folder.Path() + "missing --seconds 1 --seed 1"}) {
    const e2e::ToolRun run = e2e::RunTool("zere-soak", arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_NE(run.err.find("usage: zere-soak"), std::string::npos) << arguments << "\n" << run.err;
  }
}

}  // namespace
