#pragma once
// The hidden OpenGL window with the runtime's screen globals set to its logical screen.

#include <optional>

#include "screen_settings.h"
#include "support/gl_screen_test.h"

namespace test {

class RuntimeGlTest : public GlScreenTest {
 protected:
  void SetUp() override {
    GlScreenTest::SetUp();
    ScreenSettings s;
    s.width = kWidth;
    s.height = kHeight;
    settings_.emplace(s);
  }
  void TearDown() override {
    settings_.reset();
    GlScreenTest::TearDown();
  }

 private:
  std::optional<ScopedScreenSettings> settings_;
};

}  // namespace test
