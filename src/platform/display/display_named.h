#pragma once
// What the environment says about the display, read before the video system starts.

namespace platform {

// DISPLAY (X11) or WAYLAND_DISPLAY names a display.
bool DesktopDisplayNamed();

// Nothing would show the game's window: no display is named and no video system is chosen
// (SDL_VIDEODRIVER), so the window system would fall back to one that shows nothing.
bool NoDisplayToShowOn();

}  // namespace platform
