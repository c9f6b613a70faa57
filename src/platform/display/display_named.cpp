#include "platform/display/display_named.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/internal/start_error.h"

namespace platform {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool DesktopDisplayNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

bool NoDisplayToShowOn() { return !Set("SDL_VIDEODRIVER") && !DesktopDisplayNamed(); }

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void ChooseX11WithoutWaylandDisplay() {
  // A hint, not the environment: programs the game starts inherit the player's environment as given. Only the
  // override priority holds against an SDL_VIDEODRIVER that is set but empty.
  if (Set("SDL_VIDEODRIVER") || Set("WAYLAND_DISPLAY")) return;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
}

NamedDisplayCheck CheckNamedDisplay() {
  // A video system chosen by name is used as asked, a headless one too.
  if (Set("SDL_VIDEODRIVER")) return NAMED_DISPLAY_OPENS;
  ChooseX11WithoutWaylandDisplay();
  errno = 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const int error = errno;
    const bool memory = internal::StartErrorIsMemory(SDL_GetError(), error);
    return memory ? NAMED_DISPLAY_NO_MEMORY : NAMED_DISPLAY_UNREACHABLE;
  }
  const bool headless = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return headless ? NAMED_DISPLAY_UNREACHABLE : NAMED_DISPLAY_OPENS;
}

std::string NamedDisplays() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!Set(name)) continue;
    named += (named.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
  }
  return named;
}

}  // namespace platform
