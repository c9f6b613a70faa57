// A game played by `zere` on a desktop (an X server of the test's own, Xvfb with openbox) that stops on a
// message box or a runtime error report: the text also reaches standard error, once and as one line, and a
// quit request (SIGTERM, as Ctrl+C sends SIGINT) ends the game through its usual end, also while the box is
// open, with 128 + the signal's number as shells expect. Skipped where Xvfb, openbox or xdotool is missing.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "support/x_server.h"

namespace {

constexpr int32_t kMouseMode = 9000073;  // a system variable that is 0 in a fresh game

// An English game whose one automatic common event runs once (while the mouse mode is 0) with `commands`.
void WriteGameRunning(const test::TempGameFolder& folder, std::vector<EventCommand> commands) {
  test::SmallGame game;
  game.language = 1;
  test::WriteSmallGame(folder, game);
  if (commands.empty()) return;
  std::vector<CommonEvent> events(1);
  events[0].name = "stop";
  events[0].start = 0x21;  // automatic, when the condition variable equals the value
  events[0].conditionVariable = kMouseMode;
  events[0].conditionValue = 0;
  events[0].commands = {test::MakeCommand({121, kMouseMode, 1, 0, 0})};
  events[0].commands.insert(events[0].commands.end(), commands.begin(), commands.end());
  events[0].commands.push_back(test::MakeCommand({0}));
  folder.WriteFile("Data/BasicData/CommonEvent.dat",
                   test::WriteCommonEventFile(events, test::PlainUtf8File()));
}

struct Case {
  const char* name;
  std::vector<EventCommand> commands;
  std::string iniFile;   // "Zere.ini", when the game has one
  std::string boxTitle;  // the box that stays open until the quit request; empty for a report
  std::string line;      // what standard error shows of it, as one line
};

// How many times `part` stands in `text`.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(QuitRequestXvfbTest, AStoppingTextReachesStandardErrorAndAQuitRequestEndsTheGame) {
  for (const char* program : {"Xvfb", "openbox", "xdotool"})
    if (test::FindProgram(program).empty()) GTEST_SKIP() << "no " << program << " on this machine";
  const Case cases[] = {
      {"the box of an unfinished start, before the game window opens",
       {},
       "Start=1\r\n",
       "Starting up, initializing system",
       "[Starting up, initializing system] A previous start-up failure was detected. If start-up fails after "
       "this, [after closing the game], please try the following. - Open Zere.ini and change the "
       "SoftModeFlag line to SoftModeFlag=1.\n"},
      {"a box that the game shows while it plays",
       {test::MakeCommand({106}, {"MessageBox:Stop here"})},
       "",
       "Message",
       "[Message] Stop here\n"},
      {"a runtime error report while the game plays",
       {test::MakeCommand({121, 1100000, 5, 0, 0})},  // a map event's self variable, without one
       "",
       "",
       "Attempted to store in a variable of the map self Ev, caller does not have the mapEv => 1100000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempGameFolder folder;
    WriteGameRunning(folder, c.commands);
    if (!c.iniFile.empty()) folder.WriteFile("Zere.ini", c.iniFile);
    test::XServer server(1024, 768);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
    const std::string log = folder.PathOf("zere.log");
    test::ChildProcess zere({std::string(ZERE_BUILD_DIR) + "/src/app/zere", folder.Path()},
                            {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "LANG=C", "LC_ALL="}, log);
    // The box stands on the screen, or the report has been written.
    bool shown = false;
    for (int tries = 0; tries < 400 && !shown && zere.Running(); ++tries, Sleep(50)) {
      shown = c.boxTitle.empty()
                  ? folder.ReadFile("zere.log").find(c.line) != std::string::npos
                  : !server.Run("xdotool search --onlyvisible --name '^" + c.boxTitle + "$'").empty();
    }
    ASSERT_TRUE(shown) << "nothing stopped the game: " << folder.ReadFile("zere.log");
    Sleep(500);  // the box or the report waits for the player
    ASSERT_TRUE(zere.Running()) << "the game did not wait: " << folder.ReadFile("zere.log");
    zere.Signal(SIGTERM);
    const int code = zere.AwaitExit(10000);
    EXPECT_EQ(code, 128 + SIGTERM) << "the quit request did not end the game";
    if (zere.Running()) zere.Signal(SIGKILL);
    const std::string out = folder.ReadFile("zere.log");
    EXPECT_EQ(Count(out, c.line), 1) << out;
    const std::string lead = c.line.substr(0, 30);
    EXPECT_EQ(Count(out, lead), 1) << "the text once, on standard error only: " << out;
  }
}

}  // namespace
