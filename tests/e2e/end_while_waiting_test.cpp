// The program ended, as a player ends it, while an event waits: the live game is released in the runtime's
// shutdown, so each end is orderly (status 0) and, in the sanitizer build, without a report. The driver ends
// its runs after its frames; the runtime error report's wait is ended by closing the real window (in an X
// server of the test's own, skipped where Xvfb, openbox or xdotool is missing).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "e2e/driver_run.h"
#include "e2e/x_game_window.h"
#include "support/local_http_server.h"
#include "support/x_server.h"

namespace {

using test::MakeCommand;

constexpr uint8_t kAutoStart = 0x21;           // started on the main interpreter while V0 == 0 (always here)
constexpr uint8_t kParallelAlways = 0x23;      // run in parallel on every frame
constexpr int32_t kTypedText = 3;              // command 122: the text typed by the player
constexpr int32_t kKeyWait = 1 << 7 | 1 << 4;  // command 123: wait for the confirm key

EventCommand Wait(int32_t frames) { return MakeCommand({180, frames}); }

// Command 150: a string picture shown, then moved over `frames` frames.
std::vector<EventCommand> MovingPicture(int32_t frames) {
  std::vector<int32_t> show(26, 0), move(26, 0);
  show[0] = 150, show[1] = 2 << 4, show[2] = 1, show[4] = 30, show[5] = 20, show[6] = 1, show[7] = 255;
  show[8] = 40, show[9] = 50, show[10] = 100, show[13] = 0x646464;
  move[0] = 150, move[1] = 1, move[2] = 1, move[3] = frames, move[6] = -1000000, move[7] = -1000000;
  move[8] = 400, move[9] = 300, move[10] = 100, move[11] = -1000000, move[13] = 0x646464;
  return {MakeCommand(show, {"Hi"}), MakeCommand(move), Wait(10000)};
}

CommonEvent Event(uint8_t start, std::vector<EventCommand> commands) {
  CommonEvent e;
  e.start = start;
  commands.push_back(MakeCommand({COMMAND_END}));
  e.commands = std::move(commands);
  return e;
}

TEST(EndWhileWaitingTest, EachWaitingStateEndsInOrder) {
  test::LocalHttpServer server;
  server.Route("/held", {.silent = true});  // the download runs until the program ends
  const EventCommand typed = MakeCommand({122, 3000001, kTypedText, 20});
  const EventCommand callOne = MakeCommand({210, 500001, 0});
  struct Case {
    const char* what;
    std::vector<CommonEvent> events;
  };
  const Case cases[] = {
      {"a message window", {Event(kAutoStart, {MakeCommand({101}, {"Hello"})})}},
      {"a choice", {Event(kAutoStart, {MakeCommand({102, 1}, {"Yes"})})}},
      {"a key input that waits for its number", {Event(kAutoStart, {MakeCommand({123, 2000001, kKeyWait})})}},
      {"a text input", {Event(kAutoStart, {typed})}},
      {"a text input in a called common event", {Event(kAutoStart, {callOne}), Event(0x20, {typed})}},
      {"a download running", {Event(kAutoStart, {MakeCommand({260, 3, 3000001}, {server.Url("/held")})})}},
      {"a picture moving", {Event(kAutoStart, MovingPicture(600))}},
      {"a parallel common event mid-call", {Event(kParallelAlways, {callOne}), Event(0x20, {Wait(10000)})}},
  };
  for (const Case& c : cases) {
    // The sample game (its system database holds the text input's colours) with these common events.
    test::TempGameFolder folder;
    const std::string game = folder.PathOf("game");
    ASSERT_TRUE(e2e::WriteSampleGame(game, false));
    folder.WriteFile("game/Data/BasicData/CommonEvent.dat",
                     test::WriteCommonEventFile(c.events, test::PlainUtf8File()));
    const e2e::ToolRun run = e2e::RunTool("zere-driver", game + " --frames 20");
    EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.what << "\n" << run.err;
  }
}

// A parallel common event's load is refused with a report; the player closes the window in its wait.
TEST(EndWhileWaitingTest, AReportsWaitEndsInOrderWhenTheWindowIsClosed) {
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
    if (test::FindProgram(program).empty()) GTEST_SKIP() << "no " << program << " on this machine";
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  const std::vector<CommonEvent> events = {Event(kParallelAlways, {MakeCommand({220, 1, 1})})};
  game.WriteFile("Data/BasicData/CommonEvent.dat", test::WriteCommonEventFile(events, test::PlainUtf8File()));
  test::XServer server(1280, 1024);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
  e2e::GameWindow window(server, game.Path(), game.PathOf("zere.log"));
  ASSERT_TRUE(window.Find(640, 480)) << "no game window";
  // The report is logged before it is drawn: on a busy machine the first frame may come late, and a close
  // sent before it would end the game without a report.
  const std::string report = "並列実行イベント内でのロードはできません";
  for (int tries = 0; tries < 400 && game.ReadFile("Zere_ErrorLog.txt").find(report) == std::string::npos;
       ++tries)
    window.AwaitExit(50);
  ASSERT_NE(game.ReadFile("Zere_ErrorLog.txt").find(report), std::string::npos) << "no report";
  ASSERT_EQ(window.AwaitExit(500), -1) << "the report waits for the player";
  server.Run("xdotool key alt+F4");  // the window manager's close
  EXPECT_EQ(window.AwaitExit(10000), 0) << game.ReadFile("zere.log");
  const std::string log = game.ReadFile("zere.log");
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
}

}  // namespace
