#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"

extern char** environ;

namespace {

const std::string kZere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";

// True once the process catches SIGTERM: the window system's start-up turns it into a quit request.
bool CatchesTerm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

TEST(ZereExecutableTest, WindowLoopRunsUntilAQuitRequestAndExitsWithZero) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  std::string program = kZere, folder = game.Path();
  char* argv[] = {program.data(), folder.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kZere.c_str(), nullptr, nullptr, argv, environ), 0);
  bool ready = false;
  for (int i = 0; i < 1000 && !(ready = CatchesTerm(pid)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A few passes of the empty loop before the quit request.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  const bool endedEarly = waitpid(pid, &status, WNOHANG) == pid;
  if (!endedEarly) {
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  ASSERT_TRUE(ready) << "zere did not start its window";
  ASSERT_FALSE(endedEarly) << "zere ended before the quit request";
  ASSERT_TRUE(WIFEXITED(status)) << "zere was killed instead of ending its loop";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
