// The runtime's own handler of SIGINT and SIGTERM in a process of its own: the first signal only sets the
// flag the run reads, a second one ends the process by the signal itself even where nothing reads the flag.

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

}  // namespace
