// A game file below the data folder that the player may not read is named with the system's reason, as a
// folder that may not be opened is: the data archive, a map file, a folder on the way to one, and each data
// file start-up reads. None is called missing for want of its reason. Run as root, whom permissions do not
// stop, the driver runs as the user "nobody" (setpriv) on a game folder made over to it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/command_run.h"

namespace {

TEST(UnreadableGameFileTest, EachFileThatMayNotBeReadIsNamedWithTheSystemsReason) {
  const bool root = geteuid() == 0;
  if (root && std::system("setpriv --help >/dev/null 2>&1") != 0) GTEST_SKIP() << "root reads every file";
  const std::string player = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const struct {
    const char* closed;  // below the game folder; its mode becomes 000
    const char* named;   // what the reason line names, below the game folder
  } cases[] = {
      {"Data/MapData/Start.mps", "Data/MapData/Start.mps"},
      {"Data/MapData", "Data/MapData/"},
      {"Data/BasicData/DataBase.dat", "Data/BasicData/DataBase.dat"},
      {"Data/BasicData/CommonEvent.dat", "Data/BasicData/CommonEvent.dat"},
      {"Data/BasicData/Zere.dat", "Data/BasicData/Zere.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closed);
    test::TempGameFolder game, logs;
    test::SmallGame small;
    small.language = 1;
    test::WriteSmallGame(game, small);
    ASSERT_EQ(chmod(game.Path().c_str(), 0755), 0);
    if (root) {
      ASSERT_EQ(std::system(("chown -R 65534:65534 '" + game.Path() + "'").c_str()), 0);
    }
    ASSERT_EQ(chmod(game.PathOf(c.closed).c_str(), 0), 0);
    const test::CommandRun run = test::RunCommandLine(
        "cd / && env LANG=C LC_ALL= SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "
        "timeout 60 " +
            player + ZERE_TOOLS_DIR + "/zere-driver '" + game.Path() + "' --frames 3",
        logs.PathOf("driver.err"));
    chmod(game.PathOf(c.closed).c_str(), 0755);
    EXPECT_NE(run.err.find("\r\n\r\nCannot open " + game.Path() + c.named + ": Permission denied\n"),
              std::string::npos)
        << run.err;
  }
}

// Where the data folder is missing, the data archive that may not be read is the box's reason.
TEST(UnreadableGameFileTest, AnUnreadableDataArchiveIsNotReportedAsMissing) {
  if (geteuid() == 0 && std::system("setpriv --help >/dev/null 2>&1") != 0) GTEST_SKIP();
  const std::string player = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  test::TempGameFolder game, logs;
  game.WriteFile("Data.tarv", "DX");
  ASSERT_EQ(chmod(game.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(game.PathOf("Data.tarv").c_str(), 0), 0);
  const test::CommandRun run = test::RunCommandLine(
      "cd / && env -u DISPLAY -u WAYLAND_DISPLAY LANG=C LC_ALL= SDL_VIDEODRIVER=offscreen "
      "SDL_AUDIODRIVER=dummy "
      "ALSOFT_DRIVERS=null timeout 60 " +
          player + ZERE_BUILD_DIR + "/src/app/zere '" + game.Path() + "'",
      logs.PathOf("zere.err"));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "[Error!]\nThe following game data folder could not be found, abort startup.\r\n\r\n " +
                         game.Path() + "Data/\r\n\r\nCannot open " + game.Path() +
                         "Data.tarv: Permission denied\n");
}

}  // namespace
