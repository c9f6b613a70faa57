// What `zere` says about its command line and its display before a game starts, as a player meets it in a
// terminal: a mistyped game folder named as typed, the usage text of --help, and a start without a display.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"

namespace {

const std::string kZere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs zere in `folder` with `env` ("NAME=value ...") in place of the test's display settings; a run that
// would not stop ends after 30 seconds (code 124).
Outcome RunZereIn(const test::TempGameFolder& folder, const std::string& env, const std::string& args) {
  const std::string errFile = folder.PathOf("zere.err");
  const std::string command =
      "cd '" + folder.Path() +
      "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C LC_ALL= " + env + " timeout 30 " +
      kZere + " " + args + " 2>'" + errFile + "'";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
  const int status = pipe ? pclose(pipe) : -1;
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = folder.ReadFile("zere.err");
  return outcome;
}

TEST(CommandLineExitTest, AGameFolderTypedWithoutASlashIsReportedAsTyped) {
  test::TempGameFolder folder;
  folder.WriteFile("afile.txt", "x");
  struct Case {
    std::string args, message;
  } cases[] = {
      {"mygame", "The following game folder does not exist. Abort startup.\r\n\r\n mygame\n"},
      {"afile.txt", "The following game folder is not a folder. Abort startup.\r\n\r\n afile.txt\n"},
      {"Use_Debug_Window mygame unknown_token",
       "The following game folder does not exist. Abort startup.\r\n\r\n mygame\n"},
      {"-f Data mygame", "The following game folder does not exist. Abort startup.\r\n\r\n mygame\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunZereIn(folder, "SDL_VIDEODRIVER=offscreen", c.args);
    EXPECT_EQ(run.code, 1) << c.args << ": " << run.err;
    // Without a display the box goes to standard error: its title, then its text.
    EXPECT_EQ(run.err, "[Error!]\n" + c.message) << c.args;
  }
}

TEST(CommandLineExitTest, HelpPrintsTheUsageOnStandardOutputAndEndsWithZero) {
  test::TempGameFolder folder;
  for (const char* args : {"--help", "Test_Of_Main --help"}) {
    const Outcome run = RunZereIn(folder, "", args);
    EXPECT_EQ(run.code, 0) << args << ": " << run.err;
    EXPECT_EQ(run.out.rfind("Usage: zere [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window]\n", 0),
              0u)
        << args << ": " << run.out;
    for (const char* token : {"-f FOLDER", "Test_Of_Main", "Use_Debug_Window"})
      EXPECT_NE(run.out.find(std::string("\n  ") + token + " "), std::string::npos)
          << token << ": " << run.out;
    EXPECT_EQ(run.err, "") << args;
  }
}

// Without a display and without a video system chosen, the window would show nowhere: zere says so and ends
// with code 1. A video system chosen through SDL_VIDEODRIVER (the headless ones included) is used as asked.
TEST(CommandLineExitTest, WithoutADisplayZereSaysSoAndEndsWithOne) {
  test::TempGameFolder folder;
  test::WriteSmallGame(folder);
  const std::string noDisplay =
      "zere: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so the game cannot be shown.\n"
      "zere: to run a game without a display, use the headless driver zere-driver (see README.md).\n";
  struct Case {
    std::string env, args;
    int code;
    std::string err;
  } cases[] = {
      {"", folder.Path(), 1, noDisplay},
      {"DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=", folder.Path(), 1, noDisplay},
      {"", "", 1, noDisplay},
      {"SDL_VIDEODRIVER=offscreen", "mygame", 1,
       "[Error!]\nThe following game folder does not exist. Abort startup.\r\n\r\n mygame\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunZereIn(folder, c.env, c.args);
    EXPECT_EQ(run.code, c.code) << "env " << c.env << ", args " << c.args << ": " << run.err;
    EXPECT_EQ(run.err, c.err) << "env " << c.env << ", args " << c.args;
  }
}

}  // namespace
