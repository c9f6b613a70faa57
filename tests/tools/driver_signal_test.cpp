// The headless driver takes SIGINT, SIGTERM and SIGHUP as zere does: the first ends the run through its usual
// end with 128 + the signal's number, also in the middle of a frame whose events loop, and a second ends a
// driver whose main thread is blocked at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "support/x_server.h"

namespace {

const std::string kDriver = std::string(ZERE_TOOLS_DIR) + "/zere-driver";

// Waits up to 30 seconds, while the program runs, for `done`.
bool AwaitWhileRunning(test::ChildProcess& program, const std::function<bool()>& done) {
  for (int i = 0; i < 3000 && program.Running(); ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool FileHolds(const std::string& path, const std::string& part) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str().find(part) != std::string::npos;
}

// True while the signal waits to be taken by the process (sent to it, not yet handled).
bool SignalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("ShdPnd:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// The driver prints the variables after frame 2 ("@2"), while the run goes on.
TEST(DriverSignalTest, ASignalEndsTheRunThroughItsUsualEndWith128PlusItsNumber) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    test::TempGameFolder game;
    test::WriteSmallGame(game);
    const std::string log = game.PathOf("driver.log");
    test::ChildProcess driver(
        {kDriver, game.Path(), "--frames", "100000000", "--vars", "15000000-15000000", "--vars-at", "2"}, {},
        log);
    ASSERT_TRUE(AwaitWhileRunning(driver, [&] { return FileHolds(log, "@2\n"); })) << "the run did not start";
    driver.Signal(signal);
    EXPECT_EQ(driver.AwaitExit(30000), 128 + signal)
        << "the exit status; the log: " << game.ReadFile("driver.log");
    EXPECT_NE(game.ReadFile("Zere.ini").find("\r\nStart=0\r\n"), std::string::npos)
        << "the usual end writes it";
  }
}

// The game's automatic common event writes a file, then loops without end writing it again: a pass is a
// file written, so the frame runs for a long time before its step limit. A signal once the file is there
// stops the interpreter at its next command: the run ends at once with 143, without the endless-loop report
// (the driver would print it as a runtime error).
TEST(DriverSignalTest, ASignalStopsAFrameWhoseEventsLoop) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  CommonEvent looping;
  looping.start = 0x21;                   // automatic while its condition holds:
  looping.conditionVariable = 1600000;    // its own self variable 0, which stays 0
  const auto write = [](int8_t indent) {  // command 122: the text of its self string 5 into "looping.txt"
    return test::MakeCommand({122, 1600005, 6 << 8, 0}, {"looping.txt"}, indent);
  };
  looping.commands = {write(0), test::MakeCommand({170}), write(1), test::MakeCommand({498}),
                      test::MakeCommand({COMMAND_END})};
  game.WriteFile("Data/BasicData/CommonEvent.dat",
                 test::WriteCommonEventFile({looping}, test::PlainUtf8File()));
  const std::string log = game.PathOf("driver.log");
  test::ChildProcess driver({kDriver, game.Path(), "--frames", "100"}, {}, log);
  ASSERT_TRUE(AwaitWhileRunning(driver, [&] { return game.Exists("looping.txt"); }))
      << game.ReadFile("driver.log");
  const auto sent = std::chrono::steady_clock::now();
  driver.Signal(SIGTERM);
  const int code = driver.AwaitExit(10000);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  EXPECT_EQ(code, 128 + SIGTERM) << game.ReadFile("driver.log");
  EXPECT_LT(ms.count(), 3000) << "the run ended " << ms.count() << " ms after the signal";
  EXPECT_EQ(game.ReadFile("driver.log").find("runtime error"), std::string::npos)
      << game.ReadFile("driver.log");
}

// The screenshot goes through a FIFO that no one reads: the driver's main thread blocks in its open after
// the last frame, where no quit request is read. The first SIGTERM asks the run to end, the second ends the
// process by the signal (a shell sees 143).
TEST(DriverSignalTest, ASecondSignalEndsABlockedDriverAtOnce) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  ASSERT_EQ(mkfifo(game.PathOf("shot.png.tmp").c_str(), 0600), 0);
  const std::string log = game.PathOf("driver.log");
  test::ChildProcess driver({kDriver, game.Path(), "--frames", "2", "--screenshot", game.PathOf("shot.png"),
                             "--vars", "15000000-15000000", "--vars-at", "2"},
                            {}, log);
  ASSERT_TRUE(AwaitWhileRunning(driver, [&] { return FileHolds(log, "@2\n"); })) << "the run did not start";
  driver.Signal(SIGTERM);
  ASSERT_TRUE(AwaitWhileRunning(driver, [&] { return !SignalPending(driver.Pid(), SIGTERM); }))
      << "the first signal was not taken";
  ASSERT_TRUE(driver.Running()) << "the first signal ended the blocked driver";
  driver.Signal(SIGTERM);
  driver.AwaitExit(30000);
  EXPECT_EQ(driver.EndSignal(), SIGTERM) << "the second signal did not end the blocked driver";
}

}  // namespace
