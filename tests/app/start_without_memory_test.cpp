// Memory refused from the C library's start: nothing of the project allocates before main's handler is in
// place, so zere and the driver end with their out-of-memory line and status 1 whatever they were asked,
// never with an abort.

#include <gtest/gtest.h>

#include <string>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/command_run.h"

namespace {

TEST(StartWithoutMemoryTest, EveryProgramEndsWithItsOutOfMemoryLineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator cannot be replaced by a preloaded one";
#endif
  test::TempGameFolder game, logs;
  test::WriteSmallGame(game);
  const std::string zere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";
  const std::string driver = std::string(ZERE_TOOLS_DIR) + "/zere-driver";
  const struct {
    std::string command, line;
  } cases[] = {
      {zere + " --help", "zere: out of memory\n"},
      {zere + " --version", "zere: out of memory\n"},
      {zere + " '" + game.Path() + "'", "zere: out of memory\n"},
      {driver + " --help", "zere-driver: out of memory\n"},
      {driver + " --version", "zere-driver: out of memory\n"},
      {driver + " '" + game.Path() + "' --frames 2", "zere-driver: out of memory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const test::CommandRun run = test::RunCommandLine(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null timeout 60 env LD_PRELOAD=" +
            std::string(ZERE_REFUSE_ALLOCATIONS_PRELOAD) + " " + c.command,
        logs.PathOf("err.txt"));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, c.line);
  }
}

}  // namespace
