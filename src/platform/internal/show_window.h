#pragma once
// Internal to the platform layer: showing a window made hidden, with a bounded wait. On X11, SDL's own
// SDL_ShowWindow waits without end for the window system to map the window, and a window manager that is
// starting at the same moment may drop the request: here the request is made again while no answer came,
// and the wait ends after SHOW_WINDOW_BOUND_MS.

#include <SDL.h>

namespace platform::internal {

constexpr int SHOW_WINDOW_BOUND_MS = 20000;
constexpr int SHOW_WINDOW_ASK_AGAIN_MS = 500;

// Shows `window`: true once the window system mapped it (at once on other video systems), false when it did
// not within the bound (the window stays hidden).
bool ShowWindowBounded(SDL_Window* window);

}  // namespace platform::internal
