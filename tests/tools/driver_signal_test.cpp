// The headless driver takes SIGINT and SIGTERM as zere does: the first ends the run through its usual end
// with 128 + the signal's number, and a second ends a driver whose main thread is blocked at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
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
  for (const int signal : {SIGTERM, SIGINT}) {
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
