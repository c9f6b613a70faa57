// The waits towards servers: the start's throttle on the main thread and the worker's pauses, counted on a
// fake clock; loopback URLs never wait.

#include <atomic>
#include <thread>

#include "net/download_fixture.h"
#include "platform/clock.h"
#include "state/zere_system.h"

namespace test {
namespace {

std::atomic<int64_t> gFakeUs{0};
std::atomic<int64_t> gMainWaitUs{0};
std::atomic<int64_t> gWorkerWaitUs{0};
std::thread::id gMainThread;

class DownloadPacingTest : public DownloadTest {
 protected:
  DownloadPacingTest() {
    gMainThread = std::this_thread::get_id();
    gFakeUs = 1000000000;
    platform::SetClockSource({[] { return gFakeUs.load(); }, [](int64_t us) {
                                gFakeUs += us;
                                (std::this_thread::get_id() == gMainThread ? gMainWaitUs : gWorkerWaitUs) += us;
                              }});
    server.Route("/p.txt", {.body = "paced"});
    gSystem.playSeconds = 1000;
  }
  ~DownloadPacingTest() override {
    gNetDownload.Reset();
    platform::SetClockSource({});
  }

  // One request to the end: the milliseconds it waited on the main thread and on the worker.
  std::pair<int64_t, int64_t> Waits(const std::string& url) {
    gMainWaitUs = 0;
    gWorkerWaitUs = 0;
    EXPECT_TRUE(StartFile(url, "p.txt"));
    const int64_t main = gMainWaitUs / 1000;
    EXPECT_TRUE(PollToEnd());
    EXPECT_EQ(folder.ReadFile("p.txt"), "paced");
    return {main, gWorkerWaitUs / 1000};
  }
};

TEST_F(DownloadPacingTest, StartsWithinThirtySecondsWaitLongerAndLonger) {
  // Starts 1-6 within 30 seconds: the start waits for entries 1, 2, 4, 5 (entry 3 is not tested); the
  // worker waits 500 ms before the body and 900 ms plus its own share after it.
  const std::pair<int64_t, int64_t> expected[] = {{0, 1400},   {200, 1500},  {400, 1600},
                                                  {400, 1600}, {1400, 1900}, {2400, 2300}};
  for (const auto& waits : expected) {
    EXPECT_EQ(Waits(server.NumericUrl("/p.txt")), waits);
    gSystem.playSeconds += 5;
  }
  gSystem.playSeconds += 31;
  EXPECT_EQ(Waits(server.NumericUrl("/p.txt")), std::make_pair(int64_t{0}, int64_t{1400}))
      << "older starts no longer count";
}

TEST_F(DownloadPacingTest, LoopbackNeverWaitsAndIsNotCounted) {
  const auto before = gNetDownload.startTimes;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Waits(server.Url("/p.txt")), std::make_pair(int64_t{0}, int64_t{0}));
  EXPECT_EQ(gNetDownload.startTimes, before);
}

}  // namespace
}  // namespace test
