// The game's window on a desktop whose window manager is starting or does not answer (an X server of the
// test's own, Xvfb with openbox). Started at the same moment as the window manager, as a session's autostart
// starts both, the game shows its window once the window manager is up, in every run. A window manager that
// never answers leaves the window unshown: the start ends within a bound, with the box's line on standard
// error and status 1. Skipped where Xvfb, openbox or xdotool is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/x_server.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool HaveDesktopPrograms() {
  for (const char* program : {"Xvfb", "openbox", "xdotool"})
    if (test::FindProgram(program).empty()) return false;
  return true;
}

// An English game in `folder`, played by zere on the server; its output goes to "zere.log" of the folder.
test::ChildProcess StartZere(const test::TempGameFolder& folder, const std::string& display) {
  test::SmallGame game;
  game.language = 1;
  test::WriteSmallGame(folder, game);
  return test::ChildProcess(
      {std::string(ZERE_BUILD_DIR) + "/src/app/zere", folder.Path()},
      {"DISPLAY=" + display, "SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "LANG=C", "LC_ALL="},
      folder.PathOf("zere.log"));
}

// Waits up to a minute, while zere runs, for its window to stand on the screen.
bool WindowShown(const test::XServer& server, test::ChildProcess& zere) {
  for (int tries = 0; tries < 1200 && zere.Running(); ++tries, Sleep(50))
    if (!server.Run("xdotool search --onlyvisible --classname '^zere$'").empty()) return true;
  return false;
}

// Where zere's request to show its window falls in the window manager's start depends on the machine: the
// runs start openbox at steps of 150 ms after zere, across the time zere takes to reach its window.
TEST(WindowManagerStartXvfbTest, AGameStartedWithTheWindowManagerShowsItsWindow) {
  if (!HaveDesktopPrograms()) GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine";
  for (int lag = 0; lag <= 1050; lag += 150) {
    SCOPED_TRACE("openbox started " + std::to_string(lag) + " ms after zere");
    test::TempGameFolder folder;
    test::XServer server(1024, 768);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    test::ChildProcess zere = StartZere(folder, server.Display());
    Sleep(lag);
    test::ChildProcess windowManager({test::FindProgram("openbox")}, {"DISPLAY=" + server.Display()});
    EXPECT_TRUE(WindowShown(server, zere)) << folder.ReadFile("zere.log");
    EXPECT_TRUE(zere.Running()) << "the game ended: " << folder.ReadFile("zere.log");
  }
}

// openbox manages the screen, then stops: the request to show the window reaches it and is never answered.
TEST(WindowManagerStartXvfbTest, AWindowNeverShownEndsTheStartWithOne) {
  if (!HaveDesktopPrograms()) GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine";
  test::TempGameFolder folder;
  test::XServer server(1024, 768);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
  server.PauseWindowManager(true);
  test::ChildProcess zere = StartZere(folder, server.Display());
  // The window's bound and the box's, with room to spare.
  EXPECT_EQ(zere.AwaitExit(120000), 1) << folder.ReadFile("zere.log");
  const std::string log = folder.ReadFile("zere.log");
  EXPECT_NE(log.find("platform: the window system did not show the window within 20 seconds\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[Error] "), std::string::npos) << "the box's line: " << log;
}

}  // namespace
