#pragma once
// Opens the platform's main window hidden, at the given size, for tests that need a real window and GL
// context. Call it through ASSERT_NO_FATAL_FAILURE; PlatformQuit closes it.

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace test {

inline void OpenHiddenWindow(int width = 640, int height = 480) {
  platform::PlatformConfig config;
  config.width = width;
  config.height = height;
  config.hidden = true;
  ASSERT_TRUE(platform::PlatformInit(config)) << platform::LastPlatformError();
}

}  // namespace test
