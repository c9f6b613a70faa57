// What a failed start of the window library reports, and whether memory was its cause: SDL may have no error
// text at all once its own error buffer could not be made.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/internal/start_error.h"

namespace {

TEST(PlatformStartErrorTest, AFailedStartNamesItsErrorAndTellsMemoryFromOtherCauses) {
  const struct {
    const char* sdlError;
    int systemError;
    const char* text;
    bool memory;
  } cases[] = {
      {nullptr, 0, "SDL_Init: (SDL gave no error text)", true},
      {"Out of memory", 0, "SDL_Init: Out of memory", true},
      {"Could not create GL context: EGL_BAD_ALLOC", 0, "SDL_Init: Could not create GL context: EGL_BAD_ALLOC",
       true},
      {"Couldn't open X11 display", ENOMEM, "SDL_Init: Couldn't open X11 display", true},
      {"No available video device", 0, "SDL_Init: No available video device", false},
      {"Could not create GL context: BadValue", ENOENT, "SDL_Init: Could not create GL context: BadValue", false},
  };
  for (const auto& c : cases) {
    const platform::internal::StartError e =
        platform::internal::DescribeStartError("SDL_Init", c.sdlError, c.systemError);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.memory, c.memory) << c.text;
  }
}

}  // namespace
