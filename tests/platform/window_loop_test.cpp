/*
 * Checks a hidden 64 by 48 window through the platform layer: the colour read back after a clear,
 * the end of pumping and waiting after a quit event, and the refusal of an unknown key name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/event_injection.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/hidden_window.h"

namespace {

class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(64, 48)); }
  void TearDown() override { platform::PlatformQuit(); }
};

TEST_F(WindowLoopTest, ClearedBackBufferReadsBackTheClearColour) {
  platform::ClearBackBuffer(200, 100, 50);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadBackBuffer(&rgba, &w, &h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  // First, middle and last of the 64 * 48 = 3072 pixels, indices 0, 1536 and 3071, at four bytes
  // each.
  for (size_t i : {size_t(0), size_t(w * h / 2), size_t(w * h - 1)}) {
    EXPECT_EQ(rgba[i * 4 + 0], 200) << "pixel " << i;
    EXPECT_EQ(rgba[i * 4 + 1], 100) << "pixel " << i;
    EXPECT_EQ(rgba[i * 4 + 2], 50) << "pixel " << i;
  }
}

TEST_F(WindowLoopTest, PumpReportsClosingAfterAQuitEvent) {
  // Pumping must succeed before the event is pushed, so that the later false can only come from
  // the quit.
  EXPECT_TRUE(platform::ProcessMessages());
  platform::PushQuitEvent();
  EXPECT_FALSE(platform::ProcessMessages());
  EXPECT_TRUE(platform::QuitRequested());
  EXPECT_FALSE(platform::WaitMs(1)) << "a wait must stop when the window is closing";
}

TEST_F(WindowLoopTest, UnknownKeyNameIsRefused) {
  EXPECT_TRUE(platform::PushKeyEvent("Return", true));
  EXPECT_FALSE(platform::PushKeyEvent("NoSuchKey", true));
}

}  // namespace
