/*
 * Checks the platform clock against real time, then with a counter in its place that moves only
 * when a sleep is asked for, so waits are exact and instant.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

int64_t gFakeNow = 0;
int64_t FakeNow() { return gFakeNow; }
void FakeSleep(int64_t us) { gFakeNow += us; }

struct FakeClock {
  FakeClock() {
    gFakeNow = 5'000'000;
    platform::SetClockSource({&FakeNow, &FakeSleep});
  }
  ~FakeClock() { platform::SetClockSource({}); }
};

TEST(ClockTest, RealClockIsMonotonicAndConsistent) {
  int64_t us1 = platform::GetNowUs();
  int64_t ms = platform::GetNowMs();
  int64_t us2 = platform::GetNowUs();
  EXPECT_LE(us1, us2);
  // Read between the two, ms must lie between them once they are cut to whole milliseconds.
  EXPECT_GE(ms, us1 / 1000);
  EXPECT_LE(ms, us2 / 1000);
}

TEST(ClockTest, FakeSourceDrivesWaitsWithoutSleeping) {
  FakeClock fake;
  EXPECT_EQ(platform::GetNowMs(), 5000);
  EXPECT_TRUE(platform::WaitMs(16)) << "without a window the wait only sleeps";
  EXPECT_EQ(platform::GetNowUs(), 5'016'000);
  platform::SleepUs(250);
  EXPECT_EQ(platform::GetNowUs(), 5'016'250);
}

}  // namespace
