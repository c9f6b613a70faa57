// What `zere` says about its command line and its display before a game starts, as a player meets it in a
// terminal: a mistyped game folder named as typed, the usage text of -h and --help, the version, an unknown
// option, a start without a display or with one that cannot be reached, and a platform that cannot start.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/command_run.h"

namespace {

const std::string kZere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";

using Outcome = test::CommandRun;

// Runs zere in `folder` with `env` ("NAME=value ...") in place of the test's display settings, and without
// XDG_RUNTIME_DIR, as over ssh or su; a run that would not stop ends after 30 seconds (code 124).
Outcome RunZereIn(const test::TempGameFolder& folder, const std::string& env, const std::string& args) {
  return test::RunCommandLine(
      "cd '" + folder.Path() +
          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR LANG=C LC_ALL= " +
          env + " timeout 30 " + kZere + " " + args,
      folder.PathOf("zere.err"));
}

TEST(CommandLineExitTest, AGameFolderTypedWithoutASlashIsReportedAsTyped) {
  test::TempGameFolder folder;
  folder.WriteFile("afile.txt", "x");
  // `before`: the lines before the box (words ignored). The system's reason where it is not a missing name
  // is a line of the box.
  struct Case {
    std::string args, message, before;
  } cases[] = {
      {"mygame", "The following game folder does not exist. Abort startup.\r\n\r\n mygame\n", ""},
      {"afile.txt", "The following game folder is not a folder. Abort startup.\r\n\r\n afile.txt\n", ""},
      {"afile.txt/game",
       "The following game folder does not exist. Abort startup.\r\n\r\n afile.txt/game\r\n\r\n"
       "Cannot open afile.txt/game: Not a directory\n",
       ""},
      {"Use_Debug_Window mygame unknown_token",
       "The following game folder does not exist. Abort startup.\r\n\r\n mygame\n",
       "zere: ignoring 'unknown_token'\n"},
      {"-f Data mygame", "The following game folder does not exist. Abort startup.\r\n\r\n mygame\n", ""},
  };
  for (const Case& c : cases) {
    const Outcome run = RunZereIn(folder, "SDL_VIDEODRIVER=offscreen", c.args);
    EXPECT_EQ(run.code, 1) << c.args << ": " << run.err;
    // Without a display the box goes to standard error: its title, then its text, after the words ignored.
    EXPECT_EQ(run.err, c.before + "[Error!]\n" + c.message) << c.args;
  }
}

// A game folder, a data folder or a folder on the way to either that the player may not open stops start-up
// with one box: the box of the missing folder, and a line in it naming the folder and the system's reason,
// which a player on a desktop sees. Run as root, whom permissions do not stop, zere runs as the user
// "nobody" (setpriv) on folders root owns, another user's for it; any other user's folders lose every
// permission.
TEST(CommandLineExitTest, AFolderThatMayNotBeOpenedIsNamedInItsBoxWithTheSystemsReason) {
  const bool root = geteuid() == 0;
  if (root && std::system("setpriv --help >/dev/null 2>&1") != 0) GTEST_SKIP() << "root opens every folder";
  const std::string player = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const mode_t othersFolder = root ? 0700 : 0;
  const std::string dataBox =
      "[Error!]\nThe following game data folder could not be found, abort startup.\r\n\r\n ";
  const struct {
    const char* what;
    std::string closed;  // below the game folder, "" for the game folder itself
    mode_t mode;         // the closed folder's mode, as root (another user's folder) or as its owner
    std::string args;    // with "G/" for the game folder
    std::string box;     // the only box
  } cases[] = {
      {"a mode-000 game folder", "", 0, "G/", dataBox + "G/Data/\r\n\r\nCannot open G/: Permission denied\n"},
      {"a data folder of another user", "Data", othersFolder, "G/",
       dataBox + "G/Data/\r\n\r\nCannot open G/Data/: Permission denied\n"},
      {"a folder on the way to the data folder", "sub", othersFolder, "G/ -f sub/Data",
       dataBox + "G/sub/Data/\r\n\r\nCannot open G/sub/: Permission denied\n"},
      {"a folder on the way to the game folder", "sub", othersFolder, "G/sub/game",
       "[Error!]\nThe following game folder does not exist. Abort startup.\r\n\r\n G/sub/game\r\n\r\n"
       "Cannot open G/sub/game: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder game, logs;
    test::WriteSmallGame(game);
    game.MakeFolder("sub/game");
    game.MakeFolder("sub/Data");
    const std::string closed = game.PathOf(c.closed);
    ASSERT_EQ(chmod(game.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(closed.c_str(), c.mode), 0);
    const auto withGame = [&](std::string text) {
      for (size_t at = text.find("G/"); at != std::string::npos;
           at = text.find("G/", at + game.Path().size()))
        text.replace(at, 2, game.Path());
      return text;
    };
    const Outcome run = test::RunCommandLine(
        "cd / && env -u DISPLAY -u WAYLAND_DISPLAY LANG=C LC_ALL= SDL_VIDEODRIVER=offscreen "
        "SDL_AUDIODRIVER=dummy "
        "ALSOFT_DRIVERS=null timeout 30 " +
            player + kZere + " " + withGame(c.args),
        logs.PathOf("zere.err"));
    chmod(closed.c_str(), 0755);
    EXPECT_EQ(run.code, 1) << run.err;
    // Without a display the box goes to standard error: its title, then its text. Nothing else is said.
    EXPECT_EQ(run.err, withGame(c.box));
  }
}

TEST(CommandLineExitTest, HelpPrintsTheUsageOnStandardOutputAndEndsWithZero) {
  test::TempGameFolder folder;
  // Without a display: the usage comes before the display check.
  for (const char* args : {"--help", "-h", "Test_Of_Main --help", "mygame -h", "-f Data --help"}) {
    const Outcome run = RunZereIn(folder, "", args);
    EXPECT_EQ(run.code, 0) << args << ": " << run.err;
    EXPECT_EQ(run.out.rfind("Usage: zere [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window]\n", 0),
              0u)
        << args << ": " << run.out;
    for (const char* token : {"-f FOLDER", "Test_Of_Main", "Use_Debug_Window", "-h, --help", "--version"})
      EXPECT_NE(run.out.find(std::string("\n  ") + token + " "), std::string::npos)
          << token << ": " << run.out;
    EXPECT_EQ(run.err, "") << args;
    EXPECT_FALSE(folder.Exists("Zere.ini")) << args << ": nothing started";
  }
}

TEST(CommandLineExitTest, VersionPrintsTheVersionOnStandardOutputAndEndsWithZero) {
  test::TempGameFolder folder;
  for (const char* args : {"--version", "Use_Debug_Window --version"}) {
    const Outcome run = RunZereIn(folder, "", args);
    EXPECT_EQ(run.code, 0) << args << ": " << run.err;
    EXPECT_EQ(run.out, "zere 0.1.0\n") << args;
    EXPECT_EQ(run.err, "") << args;
    EXPECT_FALSE(folder.Exists("Zere.ini")) << args << ": nothing started";
  }
}

// Any other word starting with "-" is an option zere does not know: it says so with the usage on standard
// error and ends with 2, before any box. The folder after "-f" is a folder, whatever its name, and a game
// folder whose name starts with "-" is given as "./-name".
TEST(CommandLineExitTest, AnUnknownOptionIsReportedWithTheUsageAndEndsWithTwo) {
  test::TempGameFolder folder;
  const std::string usage = "Usage: zere [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window]\n";
  struct Case {
    std::string args;
    int code;
    std::string errStart;
  } cases[] = {
      {"-x", 2, "zere: unknown option -x\n" + usage},
      {"--fullscreen", 2, "zere: unknown option --fullscreen\n" + usage},
      {"mygame -v", 2, "zere: unknown option -v\n" + usage},
      {"Test_Of_Main -", 2, "zere: unknown option -\n" + usage},
      {"-help", 2, "zere: unknown option -help\n" + usage},
      {"./-x", 1, "[Error!]\nThe following game folder does not exist. Abort startup.\r\n\r\n ./-x\n"},
      {"-f -x mygame", 1,
       "[Error!]\nThe following game folder does not exist. Abort startup.\r\n\r\n mygame\n"},
  };
  for (const Case& c : cases) {
    // Headless, so a box would show on standard error instead of waiting.
    const Outcome run = RunZereIn(folder, "SDL_VIDEODRIVER=offscreen", c.args);
    EXPECT_EQ(run.code, c.code) << c.args << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args;
    if (c.code == 2) {
      EXPECT_EQ(run.err.find("[Error!]"), std::string::npos) << c.args << ": no box";
    }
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

// A display number that no X server holds: neither its lock file nor its socket is there. Xvfb, as the
// tests start it, takes the lowest free number, far below these.
std::string DisplayWithoutServer() {
  for (int n = 500 + int(getpid() % 400); n < 65000; ++n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0 &&
        access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0)
      return ":" + number;
  }
  return ":65001";
}

// A display that is named but cannot be reached (a stale DISPLAY over ssh or tmux): the window system would
// fall back to a driver that shows nothing, and the game or its box would wait unseen. zere names the display
// and ends with 1 before any box and before the game folder is touched. With only an X display named, its
// lines are the only ones: no Wayland library is tried, so none complains of the unset XDG_RUNTIME_DIR.
TEST(CommandLineExitTest, ADisplayThatCannotBeReachedIsNamedAndEndsWithOne) {
  test::TempGameFolder folder;
  test::WriteSmallGame(folder);
  const std::string display = DisplayWithoutServer();
  const std::string hint =
      "so the game cannot be shown.\n"
      "zere: to run a game without a display, use the headless driver zere-driver (see README.md).\n";
  struct Case {
    std::string env, args, says;
    bool onlyOwnLines;
  } cases[] = {
      {"DISPLAY=" + display, folder.Path(), "zere: the display cannot be opened (DISPLAY=" + display + "), ",
       true},
      {"DISPLAY=" + display, "mygame", "zere: the display cannot be opened (DISPLAY=" + display + "), ",
       true},
      {"DISPLAY=" + display + " SDL_VIDEODRIVER=", "mygame",
       "zere: the display cannot be opened (DISPLAY=" + display + "), ", true},
      // A Wayland display named is tried as named.
      {"DISPLAY=" + display + " WAYLAND_DISPLAY=zere-test-none", folder.Path(),
       "zere: the display cannot be opened (DISPLAY=" + display + ", WAYLAND_DISPLAY=zere-test-none), ",
       false},
  };
  for (const Case& c : cases) {
    const Outcome run = RunZereIn(folder, c.env, c.args);
    EXPECT_EQ(run.code, 1) << c.env << " " << c.args << ": " << run.err;
    if (c.onlyOwnLines) {
      EXPECT_EQ(run.err, c.says + hint) << c.env << " " << c.args;
    } else {
      EXPECT_NE(run.err.find(c.says + hint), std::string::npos) << c.env << " " << c.args << ": " << run.err;
    }
    EXPECT_EQ(run.err.find("[Error!]"), std::string::npos) << c.args << ": no box";
    EXPECT_FALSE(folder.Exists("Zere.ini")) << c.env << " " << c.args << ": start-up ran";
  }
  // A video system chosen by name is used as asked: here a headless one, whose box goes to standard error.
  const Outcome run = RunZereIn(folder, "DISPLAY=" + display + " SDL_VIDEODRIVER=offscreen", "mygame");
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.err, "[Error!]\nThe following game folder does not exist. Abort startup.\r\n\r\n mygame\n");
}

// A platform that cannot start (here SDL's dummy video system, which has no OpenGL): a line names the error
// SDL gave, and the box (on standard error, as without a display) names the causes left on Linux in the
// game's language, the graphics driver's OpenGL 3.3 core context and SDL's own start. It does not suggest
// that zere may already be running: two run side by side.
TEST(CommandLineExitTest, AFailedPlatformStartNamesTheDriverAndSdl) {
  const std::string sdlError = "platform: SDL_CreateWindow: ";
  const struct {
    int8_t language;
    std::string box;
  } cases[] = {
      {0,
       "[エラー]\n起動に失敗しました。\r\n"
       "グラフィックドライバーが OpenGL 3.3 core のコンテキストとその関数を用意できないか、\r\n"
       "SDL の初期化に失敗しました。\r\n\r\n"
       "※原因は標準エラー出力の「platform:」で始まる行に表示されます。\n"},
      {1,
       "[Error]\nFailed to start-up.\r\nThe graphics driver could not provide an OpenGL 3.3 core context and "
       "its functions,\r\nor SDL could not start.\r\n\r\nThe line starting with \"platform:\" on standard "
       "error names the cause.\n"},
  };
  for (const auto& c : cases) {
    test::TempGameFolder folder;
    test::SmallGame small;
    small.language = c.language;
    test::WriteSmallGame(folder, small);
    const Outcome run = RunZereIn(folder, "SDL_VIDEODRIVER=dummy", folder.Path());
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(run.err.rfind(sdlError, 0), 0u) << "no line with SDL's error first: " << run.err;
    const size_t lineEnd = run.err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << run.err;
    EXPECT_GT(lineEnd, sdlError.size()) << "SDL's error is empty: " << run.err;
    EXPECT_EQ(run.err.substr(lineEnd + 1), c.box) << "language " << int(c.language);
  }
}

}  // namespace
