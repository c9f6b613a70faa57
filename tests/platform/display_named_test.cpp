// The display check made before a game starts tells memory refused from a display that cannot be opened: a
// player short of memory is told so, not sent to look at the display.

#include "platform/display/display_named.h"

#include <gtest/gtest.h>

#include "support/allocation_limit.h"
#include "support/scoped_env.h"

namespace {

TEST(NamedDisplayTest, TheCheckTellsMemoryRefusedFromADisplayThatCannotBeOpened) {
  if (!test::RefusesMalloc()) GTEST_SKIP() << "the window library's memory is never refused here";
  const test::ScopedEnv display("DISPLAY", "unix:9917");  // no server has that socket
  const test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  const test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  EXPECT_EQ(platform::CheckNamedDisplay(), platform::NAMED_DISPLAY_UNREACHABLE);
  platform::NamedDisplayCheck refused = platform::NAMED_DISPLAY_OPENS;
  {
    test::RefuseFromNowOn memory;
    refused = platform::CheckNamedDisplay();
  }
  EXPECT_EQ(refused, platform::NAMED_DISPLAY_NO_MEMORY);
}

}  // namespace
