#pragma once
// A hidden main window for the input, display and system tests, and a pump that delivers pushed events.

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace test {

class PlatformWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PlatformConfig config;
    config.width = 320;
    config.height = 240;
    config.hidden = true;
    ASSERT_TRUE(platform::PlatformInit(config)) << platform::LastPlatformError();
  }
  void TearDown() override { platform::PlatformQuit(); }
  // Delivers every pushed event to the platform's services.
  static void Pump() { platform::ProcessMessages(); }
};

}  // namespace test
