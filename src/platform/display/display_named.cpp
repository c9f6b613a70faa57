#include "platform/display/display_named.h"

#include <cstdlib>

namespace platform {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool DesktopDisplayNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

bool NoDisplayToShowOn() { return !Set("SDL_VIDEODRIVER") && !DesktopDisplayNamed(); }

}  // namespace platform
