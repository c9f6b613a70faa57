#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "support/x_server.h"

namespace {

const std::string kZere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";

// True when the game folder's "Zere.ini" has a line starting with `start`.
bool IniHasLine(const std::string& gameFolder, const std::string& start) {
  std::ifstream ini(gameFolder + "/Zere.ini");
  std::string line;
  while (std::getline(ini, line))
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// True once start-up is over in the game folder: its last write of "Zere.ini" cleared the marker of a start
// in progress, and the window's loop runs.
bool StartUpOver(const std::string& gameFolder) { return IniHasLine(gameFolder, "Start=0"); }

// Waits up to 30 seconds, while the program runs, for `done`.
bool AwaitWhileRunning(test::ChildProcess& program, const std::function<bool()>& done) {
  for (int i = 0; i < 30000 && program.Running(); ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Runs zere with `args` (the game folder first) until start-up is over, lets the loop make a few passes
// and asks it to quit with SIGTERM, as a player's Ctrl+C (SIGINT) does. The exit status, -1 when zere did
// not exit; `ready` tells whether start-up ended, `endedEarly` whether zere ended before the quit request.
int RunUntilQuitRequest(std::vector<std::string> args, bool* ready, bool* endedEarly) {
  const std::string gameFolder = args.at(0);
  args.insert(args.begin(), kZere);
  test::ChildProcess zere(args);
  *ready = false;
  for (int i = 0; i < 2000 && zere.Running() && !(*ready = StartUpOver(gameFolder)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A few passes of the empty loop before the quit request.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  *endedEarly = !zere.Running();
  if (*endedEarly) return zere.AwaitExit(0);
  zere.Signal(SIGTERM);
  return zere.AwaitExit(30000);
}

// A run ended by a signal says so to the shell: 128 + the signal's number.
TEST(ZereExecutableTest, WindowLoopRunsUntilAQuitSignalAndExitsWith128PlusItsNumber) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  bool ready = false, endedEarly = false;
  const int code = RunUntilQuitRequest({game.Path()}, &ready, &endedEarly);
  ASSERT_TRUE(ready) << "zere did not start its window";
  ASSERT_FALSE(endedEarly) << "zere ended before the quit request";
  EXPECT_EQ(code, 128 + SIGTERM) << "-1: zere was killed or did not end its loop";
}

// A start-up made slow by many archives to preload: a SIGTERM while they are read ends the run within a
// bound with 143, without start-up's later steps (the step after the preload removes the last run's error
// log, which is still there).
TEST(QuitSignalExitTest, ASignalDuringTheArchivePreloadEndsTheRunWithinABound) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  game.WriteFile("Zere_ErrorLog.txt", "the last run's errors");
  const std::vector<uint8_t> pad = test::PackArchive({{"pad.txt", "pad"}}, {});
  for (int i = 0; i < 4000; ++i) game.WriteFile("Data/Pad" + std::to_string(i) + ".tarv", pad);
  test::ChildProcess zere({kZere, game.Path()});
  // The data folder's archives are looked at before the marker of a start in progress, and read after it:
  // the signal follows the marker within a few milliseconds, while reading 4,000 archives takes hundreds.
  // (Each archive is open for a few microseconds only, too briefly to be seen open in between.)
  ASSERT_TRUE(AwaitWhileRunning(zere, [&] { return IniHasLine(game.Path(), "Start=1"); }));
  const auto sent = std::chrono::steady_clock::now();
  zere.Signal(SIGTERM);
  const int code = zere.AwaitExit(60000);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_LT(ms.count(), 3000) << "the run ended " << ms.count() << " ms after the signal";
  EXPECT_TRUE(game.Exists("Zere_ErrorLog.txt")) << "start-up went on after the signal";
}

// A stand-in display server on the loopback that takes connections and never answers, as a window system
// that does not respond: a program that connects waits inside the window system's library.
class SilentDisplay {
 public:
  SilentDisplay() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int number = 700; listener_ >= 0 && number < 800 && display_.empty(); ++number) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(uint16_t(6000 + number));  // the port of display :number
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(listener_, 4) == 0)
        display_ = "127.0.0.1:" + std::to_string(number);
    }
  }
  ~SilentDisplay() {
    if (client_ >= 0) close(client_);
    if (listener_ >= 0) close(listener_);
  }
  const std::string& Display() const { return display_; }
  // Waits up to 30 seconds, while the program runs, for it to connect.
  bool AwaitClient(test::ChildProcess& program) {
    pollfd waiting{listener_, POLLIN, 0};
    for (int i = 0; i < 300 && client_ < 0 && program.Running(); ++i)
      if (poll(&waiting, 1, 100) == 1) client_ = accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }

 private:
  int listener_ = -1, client_ = -1;
  std::string display_;
};

// Before the first frame nothing is pending: a start blocked inside a library (here the window system's,
// connected to a display that never answers) ends at the first signal with 128 + its number.
TEST(QuitSignalExitTest, OneSignalEndsAStartBlockedInTheWindowSystem) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    SilentDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "no free port for the stand-in display";
    test::ChildProcess zere({kZere, game.Path()},
                            {"DISPLAY=" + display.Display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_TRUE(display.AwaitClient(zere)) << "zere did not connect to the display";
    zere.Signal(signal);
    EXPECT_EQ(zere.AwaitExit(30000), 128 + signal) << "the blocked start did not end";
  }
}

// SIGHUP (a closed terminal) is taken as SIGTERM is: once the game plays (its automatic common event writes
// "played.txt" every frame), the run ends through its usual end, which writes "Zere.ini" (taken away here
// meanwhile), with 128 + 1.
TEST(QuitSignalExitTest, SighupEndsTheRunThroughItsUsualEndWith129) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  CommonEvent playing;
  playing.start = 0x21;                 // automatic while its condition holds:
  playing.conditionVariable = 1600000;  // its own self variable 0, which stays 0
  playing.commands = {test::MakeCommand({122, 1600005, 6 << 8, 0}, {"played.txt"}),
                      test::MakeCommand({COMMAND_END})};
  game.WriteFile("Data/BasicData/CommonEvent.dat",
                 test::WriteCommonEventFile({playing}, test::PlainUtf8File()));
  test::ChildProcess zere({kZere, game.Path()});
  ASSERT_TRUE(AwaitWhileRunning(zere, [&] { return game.Exists("played.txt"); })) << "the game did not play";
  std::filesystem::remove(game.PathOf("Zere.ini"));
  zere.Signal(SIGHUP);
  EXPECT_EQ(zere.AwaitExit(30000), 129);
  EXPECT_TRUE(IniHasLine(game.Path(), "Start=0")) << "the usual end did not write Zere.ini";
}

// A signal the program was started with ignored (a script's background job ignores SIGINT) stays ignored:
// the game plays on, and the other signal ends it.
TEST(QuitSignalExitTest, ASignalInheritedAsIgnoredStaysIgnored) {
  const struct {
    const char* name;
    int ignored, ending;
  } cases[] = {{"INT", SIGINT, SIGTERM}, {"TERM", SIGTERM, SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("SIG") + c.name + " ignored");
    test::TempGameFolder game;
    test::WriteSmallGame(game);
    test::ChildProcess zere(
        {"/bin/sh", "-c", std::string("trap '' ") + c.name + "; exec \"$0\" \"$1\"", kZere, game.Path()});
    ASSERT_TRUE(AwaitWhileRunning(zere, [&] { return StartUpOver(game.Path()); })) << "zere did not start";
    zere.Signal(c.ignored);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(zere.Running()) << "the ignored signal ended the run";
    zere.Signal(c.ending);
    EXPECT_EQ(zere.AwaitExit(30000), 128 + c.ending);
  }
}

// Runs a shell command line in a language; standard error joins standard output.
std::string RunInLanguage(const std::string& lang, const std::string& command, int* code) {
  FILE* pipe = popen(("LANG=" + lang + " LC_ALL= LC_MESSAGES= " + command + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pipe ? pclose(pipe) : -1;
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Runs zere headless in a language, so every message box goes to standard error; the timeout ends a run
// that would not stop.
std::string RunZere(const std::string& lang, const std::string& args, int* code) {
  return RunInLanguage(lang, "SDL_VIDEODRIVER=offscreen timeout 120 " + kZere + " " + args, code);
}

TEST(ZereExecutableTest, AGameFolderTypedThatIsNotThereIsReportedAsTypedAndExitsWithOne) {
  test::TempGameFolder game;
  game.WriteFile("notes.txt", "x");
  const std::string missing = game.Path() + "no-such-game", file = game.PathOf("notes.txt");
  struct Case {
    std::string lang, path, message;
  } cases[] = {
      {"C", missing, "The following game folder does not exist. Abort startup."},
      {"ja_JP.UTF-8", missing, "以下のゲームフォルダは存在しません。起動を中止します。"},
      {"C", file, "The following game folder is not a folder. Abort startup."},
      {"ja_JP.UTF-8", file, "以下のゲームフォルダはフォルダではありません。起動を中止します。"},
  };
  for (const Case& c : cases) {
    int code = -1;
    const std::string out = RunZere(c.lang, c.path, &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.lang << ": " << out;
    EXPECT_NE(out.find(" " + c.path), std::string::npos) << "the folder as typed: " << out;
    EXPECT_EQ(out.find("Data/"), std::string::npos) << "no data folder beside the executable: " << out;
  }
}

// The start-up stops that guard the game folder, as a player meets them: the message names the cause and
// the program ends with code 1.
TEST(TopFoldersExitTest, AFolderOrArchiveLeadingOutEndsWithItsMessageAndOne) {
  for (const char* name : {"Data", "Data.tarv", "Save"}) {
    SCOPED_TRACE(name);
    test::TempGameFolder game, outside;
    if (std::string(name) == "Data") {
      test::WriteSmallGame(outside);
    } else {
      test::WriteSmallGame(game);
    }
    outside.WriteFile("file.tarv", "not an archive");
    outside.MakeFolder("folder");
    const std::string target = std::string(name) == "Data"        ? outside.PathOf("Data")
                               : std::string(name) == "Data.tarv" ? outside.PathOf("file.tarv")
                                                                  : outside.PathOf("folder");
    ASSERT_EQ(symlink(target.c_str(), game.PathOf(name).c_str()), 0);
    int code = -1;
    const std::string out = RunInLanguage("C", "timeout 30 " + kZere + " " + game.Path(), &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("The following folder or file leads outside the game folder. Abort startup."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" " + game.Path() + name), std::string::npos) << "the place is named: " << out;
  }
}

// Without /proc the containment check cannot read where a descriptor leads: start-up says so and stops,
// rather than running a game whose every image, sound and save would fail without a word. /proc is taken
// away in a private mount namespace, where the system lets the test make one.
TEST(TopFoldersExitTest, WithoutProcStartUpStopsWithItsMessageAndOne) {
  const char* prefix = nullptr;
  for (const char* candidate : {"unshare -m", "unshare -rm"}) {
    if (std::system((std::string(candidate) + " true >/dev/null 2>&1").c_str()) == 0) {
      prefix = candidate;
      break;
    }
  }
  if (prefix == nullptr) GTEST_SKIP() << "no private mount namespace can be made here";
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  constexpr int kNoProcMade = 77;
  const std::string script =
      "umount -l /proc 2>/dev/null || mount -t tmpfs none /proc 2>/dev/null || exit 77; "
      "test -e /proc/self && exit 77; exec timeout 30 " +
      kZere + " " + game.Path();
  int code = -1;
  const std::string out = RunInLanguage("C", std::string(prefix) + " sh -c '" + script + "'", &code);
  if (code == kNoProcMade) GTEST_SKIP() << "/proc could not be taken away: " << out;
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("/proc is not available, so where files lie cannot be checked. Abort startup."),
            std::string::npos)
      << out;
}

TEST(ZereExecutableTest, AStartMapThatCannotBeReadEndsTheGameWithOne) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  game.WriteFile("Data/MapData/Start.mps", game.ReadFile("Data/MapData/Start.mps").substr(0, 40));
  int code = -1;
  const std::string out = RunZere("ja_JP.UTF-8", game.Path(), &code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(
      out.find(
          "エラー：マップデータ MapData/Start.mps が破損しているか、\r\nマップファイル形式ではありません。"),
      std::string::npos)
      << out;
}

// The game folder is the folder the player names, "\" and all: "Game\lnk" beside a link "Game/lnk" to the
// folder above, or "Game\..", runs its own game and writes its "Zere.ini" there (start-up is seen over in
// that file). The folder above holds a game of its own here, so a start from there would run too, and its
// settings file would change. The quit request may come before the first frame, which puts the game's file
// back as it was (none): only the folder above's is checked after the end.
TEST(PlayerFolderExitTest, AFolderNamedWithABackslashIsTheGameFolder) {
  for (const std::string name : {"Game\\lnk", "Game\\.."}) {
    SCOPED_TRACE(name);
    test::TempGameFolder above, game;
    test::WriteSmallGame(above);
    above.WriteFile("Zere.ini", "mine");
    above.MakeFolder("Game");
    ASSERT_EQ(symlink("..", above.PathOf("Game/lnk").c_str()), 0);
    test::WriteSmallGame(game);
    std::filesystem::copy(game.Path(), above.PathOf(name), std::filesystem::copy_options::recursive);
    bool ready = false, endedEarly = false;
    const int code = RunUntilQuitRequest({above.PathOf(name)}, &ready, &endedEarly);
    EXPECT_TRUE(ready && !endedEarly && code == 128 + SIGTERM) << "exit status " << code;
    EXPECT_EQ(above.ReadFile("Zere.ini"), "mine") << "the folder above's settings were written";
  }
}

// The data folder that "-f" gives lies in the game folder, whatever slashes lead it: "-f /Data" names the
// game's own "Data", and "-f" at the end of the line the game folder itself. Either game starts and runs
// until the quit request.
TEST(PlayerFolderExitTest, TheCommandLinesDataFolderLiesInTheGameFolder) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  const std::vector<std::string> cases[] = {
      {game.Path(), "-f", "/Data"},
      {game.PathOf("Data"), "-f"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    bool ready = false, endedEarly = false;
    const int code = RunUntilQuitRequest(args, &ready, &endedEarly);
    EXPECT_TRUE(ready) << "zere did not start its window";
    EXPECT_FALSE(endedEarly) << "zere ended before the quit request";
    EXPECT_EQ(code, 128 + SIGTERM);
  }
}

}  // namespace
