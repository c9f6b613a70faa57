#include "platform/system/thread_start.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/thread_refusal.h"

namespace {

TEST(ThreadStartTest, AStartedThreadRunsItsWork) {
  std::atomic<int> runs = 0;
  std::thread thread;
  ASSERT_TRUE(platform::StartThread(thread, [&] { ++runs; }));
  ASSERT_TRUE(thread.joinable());
  thread.join();
  EXPECT_EQ(runs, 1);
}

// The seam refuses as the system does: from the start after the allowed ones on, nothing runs and the
// holder stays empty; after the scope every start runs again.
TEST(ThreadStartTest, StartsAfterTheAllowedOnesAreRefused) {
  for (int allowed : {0, 1, 3}) {
    std::atomic<int> runs = 0;
    {
      test::ThreadStartRefusal refusal(allowed);
      for (int start = 0; start < 5; ++start) {
        std::thread thread;
        const bool started = platform::StartThread(thread, [&] { ++runs; });
        EXPECT_EQ(started, start < allowed) << "allowed " << allowed << ", start " << start;
        EXPECT_EQ(thread.joinable(), started) << "allowed " << allowed << ", start " << start;
        if (thread.joinable()) thread.join();
      }
      EXPECT_EQ(refusal.Refused(), 5 - allowed);
    }
    EXPECT_EQ(runs, allowed) << "a refused start ran its work";
    std::thread thread;
    EXPECT_TRUE(platform::StartThread(thread, [] {})) << "refused after the scope";
    if (thread.joinable()) thread.join();
  }
}

}  // namespace
