#pragma once
// What the environment says about the display, read before the video system starts.

#include <string>

namespace platform {

// DISPLAY (X11) or WAYLAND_DISPLAY names a display.
bool DesktopDisplayNamed();

// Nothing would show the game's window: no display is named and no video system is chosen
// (SDL_VIDEODRIVER), so the window system would fall back to one that shows nothing.
bool NoDisplayToShowOn();

// The video drivers that show nothing: "offscreen" and "dummy".
bool IsHeadlessDriver(const char* driver);

// Without a Wayland display named (WAYLAND_DISPLAY unset or empty) and no video system chosen, asks the video
// system for X11 alone, for this process only: otherwise an X display that cannot be opened makes it try
// Wayland, whose library prints its own complaint about XDG_RUNTIME_DIR. Called before each start of video.
void ChooseX11WithoutWaylandDisplay();

enum NamedDisplayCheck {
  NAMED_DISPLAY_OPENS = 0,
  NAMED_DISPLAY_UNREACHABLE,  // it cannot be opened
  NAMED_DISPLAY_NO_MEMORY,    // the video system could not start for want of memory, whatever the display
};

// Whether the display named can be opened: with no video system chosen (SDL_VIDEODRIVER unset or empty),
// the video system is started; it is unreachable where that falls back to a driver that shows nothing or
// does not start at all for another cause than memory. The video system is stopped again before it returns.
NamedDisplayCheck CheckNamedDisplay();

// The display variables that are set, as "DISPLAY=:1" or "DISPLAY=:1, WAYLAND_DISPLAY=wayland-0".
std::string NamedDisplays();

}  // namespace platform
