#include "platform/internal/show_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

namespace platform::internal {
namespace {

// Mapped, as SDL asks it: once so, SDL_ShowWindow does not wait.
bool Mapped(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
}

// Asks for the map, again every SHOW_WINDOW_ASK_AGAIN_MS while the window stays unmapped, up to the bound.
bool MapWithinBound(Display* display, Window window) {
  const Uint64 start = SDL_GetTicks64();
  Uint64 asked = 0;
  for (bool first = true;; first = false) {
    if (Mapped(display, window)) return true;
    const Uint64 now = SDL_GetTicks64();
    if (now - start >= Uint64(SHOW_WINDOW_BOUND_MS)) return false;
    if (first || now - asked >= Uint64(SHOW_WINDOW_ASK_AGAIN_MS)) {
      XMapRaised(display, window);
      XFlush(display);
      asked = now;
    }
    SDL_Delay(10);
  }
}

}  // namespace

bool ShowWindowBounded(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (driver != nullptr && std::strcmp(driver, "x11") == 0 &&
      SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
      !MapWithinBound(info.info.x11.display, info.info.x11.window)) {
    return false;
  }
  SDL_ShowWindow(window);  // mapped already on X11: SDL marks it shown without waiting
  return true;
}

}  // namespace platform::internal
