// The runtime's own handler of SIGINT and SIGTERM in a process of its own: before the game's first frame one
// signal ends the process at once with 128 + its number; from the first frame on the first signal only sets
// the flag the run reads, a second one ends the process by the signal itself even where nothing reads the
// flag.

#include "platform/quit_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// A process started with the default actions, whose main thread blocks where it never reads the flag while
// another thread sends the two signals. A process the signals do not end dies of SIGALRM.
void BlockWhileSignalled(int first, int second) {
  alarm(20);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  platform::InstallQuitSignalHandlers();
  platform::MarkFirstFrame();
  std::thread([first, second] {
    kill(getpid(), first);
    while (platform::QuitSignal() != first) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::fprintf(stderr, "the first signal was taken\n");
    kill(getpid(), second);
  }).detach();
  for (;;) pause();
}

TEST(QuitSignalTest, ASecondSignalEndsAProcessWhoseMainThreadIsBlocked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    int first, second;
  } cases[] = {{"SIGTERM twice", SIGTERM, SIGTERM},
               {"SIGINT twice", SIGINT, SIGINT},
               {"SIGINT, then SIGTERM", SIGINT, SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(BlockWhileSignalled(c.first, c.second), ::testing::KilledBySignal(c.second),
                "the first signal was taken");
  }
}

// Before the first frame a start may be blocked inside a library that never returns: one signal, sent by
// another thread, ends the process with 128 + its number. A process it does not end dies of SIGALRM.
void BlockBeforeTheFirstFrame(int signal) {
  alarm(20);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  platform::InstallQuitSignalHandlers();
  std::thread([signal] { kill(getpid(), signal); }).detach();
  for (;;) pause();
}

TEST(QuitSignalTest, BeforeTheFirstFrameOneSignalEndsTheProcessWith128PlusItsNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    EXPECT_EXIT(BlockBeforeTheFirstFrame(signal), ::testing::ExitedWithCode(128 + signal), "");
  }
}

}  // namespace
