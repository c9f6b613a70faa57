// Ctrl+C (SIGINT) and SIGTERM end `zere` on a desktop (an X server of the test's own, Xvfb with openbox) at
// once: before the first frame the process ends at the signal (SIGHUP too), leaving "Zere.ini" as it was
// before the start, after it no message box waits, each box's
// line still reaches standard error once, and the run ends through its usual end; both with 128 + the
// signal's number. A box that follows a window the player
// closed keeps waiting for the player. "Zere.ini" is a folder in the other tests, so no write of it succeeds,
// as root too. The video system is left to choose (SDL_VIDEODRIVER empty), as on a player's desktop. Skipped
// where Xvfb, openbox or xdotool is missing.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/x_server.h"

namespace {

// What standard error shows of each "Zere.ini" box, as one line.
constexpr char kIniBoxLine[] = "[Writing Error] Cannot write to Zere.ini Check Access Permission settings.\n";

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool HaveDesktopPrograms() {
  for (const char* program : {"Xvfb", "openbox", "xdotool"})
    if (test::FindProgram(program).empty()) return false;
  return true;
}

// An English game in `folder`, played by zere on the server; its output goes to "zere.log" of the folder.
test::ChildProcess StartZere(const test::TempGameFolder& folder, const test::XServer& server) {
  return test::ChildProcess(
      {std::string(ZERE_BUILD_DIR) + "/src/app/zere", folder.Path()},
      {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "LANG=C", "LC_ALL="},
      folder.PathOf("zere.log"));
}

void WriteEnglishGame(const test::TempGameFolder& folder) {
  test::SmallGame game;
  game.language = 1;
  test::WriteSmallGame(folder, game);
}

// Waits up to 20 seconds for a box of that title to stand on the screen.
bool BoxShown(const test::XServer& server, test::ChildProcess& zere, const std::string& title) {
  for (int tries = 0; tries < 400 && zere.Running(); ++tries, Sleep(50))
    if (!server.Run("xdotool search --onlyvisible --name '^" + title + "$'").empty()) return true;
  return false;
}

// Start-up writes "Zere.ini" (the marker of a start in progress) before the platform starts. The box of that
// write waits for the player until the signal, which ends the process there: before the first frame
// nothing is pending, and the end's write of "Zere.ini" is not made.
TEST(QuitSignalXvfbTest, OneSignalEndsARunWhoseStartUpBoxesWait) {
  if (!HaveDesktopPrograms()) GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine";
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    test::TempGameFolder folder;
    WriteEnglishGame(folder);
    folder.MakeFolder("Zere.ini");
    test::XServer server(1024, 768);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
    test::ChildProcess zere = StartZere(folder, server);
    ASSERT_TRUE(BoxShown(server, zere, "Writing Error")) << folder.ReadFile("zere.log");
    Sleep(500);
    ASSERT_TRUE(zere.Running()) << "the box did not wait: " << folder.ReadFile("zere.log");
    zere.Signal(signal);
    EXPECT_EQ(zere.AwaitExit(15000), 128 + signal) << "one signal did not end the run";
    const std::string log = folder.ReadFile("zere.log");
    EXPECT_EQ(Count(log, kIniBoxLine), 1) << "the start's box line only: " << log;
  }
}

// A start ended by a signal leaves "Zere.ini" as it was before the start, byte for byte, or leaves none where
// there was none: the marker of a start in progress is taken back. The start waits for its window, which a
// stopped window manager never shows, until the signal.
TEST(QuitSignalXvfbTest, AStartEndedByASignalLeavesZereIniAsItWas) {
  if (!HaveDesktopPrograms()) GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine";
  // The player's own file: settings in another order, a line of the player's and no line end at the end.
  const std::string kPlayersIni = "[DEFAULT]\r\nWindowModeFlag=1\nStart=0\n; mine\nSEandBGM=1";
  const struct {
    int signal;
    bool fileBefore;
  } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}, {SIGHUP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.fileBefore ? ", the player's file" : ", no file"));
    test::TempGameFolder folder;
    WriteEnglishGame(folder);
    if (c.fileBefore) folder.WriteFile("Zere.ini", kPlayersIni);
    test::XServer server(1024, 768);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
    server.PauseWindowManager(true);
    test::ChildProcess zere = StartZere(folder, server);
    bool marked = false;
    for (int tries = 0; tries < 1200 && zere.Running() && !marked; ++tries, Sleep(50))
      marked = folder.ReadFile("Zere.ini").find("\r\nStart=1\r\n") != std::string::npos;
    ASSERT_TRUE(marked) << "no marker of a start in progress: " << folder.ReadFile("zere.log");
    zere.Signal(c.signal);
    EXPECT_EQ(zere.AwaitExit(15000), 128 + c.signal) << folder.ReadFile("zere.log");
    if (c.fileBefore) {
      EXPECT_EQ(folder.ReadFile("Zere.ini"), kPlayersIni);
    } else {
      EXPECT_FALSE(folder.Exists("Zere.ini")) << folder.ReadFile("Zere.ini");
    }
  }
}

// The game plays; then "Zere.ini" becomes a folder, so the write at the end fails. A SIGTERM ends the run
// without waiting on that box; a closed window shows it and it waits until the player (here a SIGTERM) ends
// it.
TEST(QuitSignalXvfbTest, TheEndsBoxWaitsAfterAClosedWindowButNotAfterASignal) {
  if (!HaveDesktopPrograms()) GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine";
  for (bool closeWindow : {false, true}) {
    SCOPED_TRACE(closeWindow ? "the window closed" : "SIGTERM while the game plays");
    test::TempGameFolder folder;
    WriteEnglishGame(folder);
    test::XServer server(1024, 768);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
    test::ChildProcess zere = StartZere(folder, server);
    // Start-up is over once its last write of "Zere.ini" cleared the marker of a start in progress.
    for (int tries = 0; tries < 400 && zere.Running(); ++tries, Sleep(50))
      if (folder.ReadFile("Zere.ini").find("Start=0") != std::string::npos) break;
    ASSERT_NE(folder.ReadFile("Zere.ini").find("Start=0"), std::string::npos) << folder.ReadFile("zere.log");
    Sleep(1000);  // the game plays
    std::filesystem::remove(folder.PathOf("Zere.ini"));
    folder.MakeFolder("Zere.ini");
    if (closeWindow) {
      server.Run("xdotool search --onlyvisible --classname '^zere$' windowactivate --sync");
      server.Run("xdotool key alt+F4");  // the window manager's close
      ASSERT_TRUE(BoxShown(server, zere, "Writing Error")) << folder.ReadFile("zere.log");
      Sleep(500);
      ASSERT_TRUE(zere.Running()) << "the end's box did not wait: " << folder.ReadFile("zere.log");
    }
    zere.Signal(SIGTERM);
    EXPECT_EQ(zere.AwaitExit(15000), 128 + SIGTERM) << folder.ReadFile("zere.log");
    EXPECT_EQ(Count(folder.ReadFile("zere.log"), kIniBoxLine), 1) << folder.ReadFile("zere.log");
  }
}

}  // namespace
