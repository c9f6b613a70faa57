// The end of the program while a download's worker has ended but no poll has seen it yet, as when a game
// sends a score and quits in the same frame with the network down: the process ends with its exit code.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "net/net_download.h"
#include "runtime/shutdown.h"
#include "state/zere_ini_settings.h"
#include "support/fresh_game.h"
#include "support/local_http_server.h"

namespace {

constexpr char kChildPort[] = "ZERE_TEST_SHUTDOWN_CHILD_PORT";

// The child's part, in a process of its own that the test below starts (a fork alone would share this
// process's threads' state, which the exit handlers join): a post to a port where nothing listens, whose
// worker ends at once, and the shutdown before the next poll.
TEST(DownloadShutdownChild, PostsAndQuitsBeforeThePoll) {
  const char* port = std::getenv(kChildPort);
  if (!port) GTEST_SKIP() << "runs only in the process that the shutdown test starts";
  test::FreshGame game;
  gZereIniRead = false;  // nothing of this process's own to write back
  ASSERT_TRUE(gNetDownload.Start("http://localhost:" + std::string(port) + "/score.cgi", "", true, 0, nullptr,
                                 true, "score=120", false));
  while (!gNetDownload.WorkerEnded()) std::this_thread::yield();
  ShutdownAndExit(0);
}

TEST(DownloadShutdownTest, AFinishedDownloadThatNoPollHasSeenEndsTheProcessCleanly) {
  const int closedPort = [] {
    test::LocalHttpServer closed;
    return closed.Port();
  }();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(kChildPort, std::to_string(closedPort).c_str(), 1);
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=DownloadShutdownChild.*",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child did not end within 60 s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
