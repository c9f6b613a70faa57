#pragma once
// A hidden main window for the input, display and system tests, and a pump that delivers pushed events.

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/hidden_window.h"

namespace test {

class PlatformWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenHiddenWindow(320, 240)); }
  void TearDown() override { platform::PlatformQuit(); }
  // Delivers every pushed event to the platform's services.
  static void Pump() { platform::ProcessMessages(); }
};

}  // namespace test
