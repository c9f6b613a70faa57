#pragma once
// The main window as the game sees it: title, icon, window or full screen, magnification, position, style,
// maximise and restore, focus, and the display it is shown on. Settings made before the window opens are
// kept and applied when it opens.

#include <cstdint>
#include <string>

namespace platform {

// Size of the game screen in pixels (the logical back buffer). Until set it is the window's size when it
// opened. The window's size is the screen size times the magnification.
void SetScreenSize(int width, int height);
void GetScreenSize(int* width, int* height);

void SetWindowTitle(const std::string& utf8);
std::string GetWindowTitle();

// The icon as straight RGBA rows; kept and set again by ApplyWindowIcon. Returns false on bad sizes.
bool SetWindowIconImage(const uint8_t* rgba, int width, int height);
void ApplyWindowIcon();

// Window (true) or full screen on the whole display (false).
void SetWindowMode(bool windowed);
bool IsWindowMode();

// Window size = screen size x factor (factor clamped to 0.01 .. 16). Has no effect on a full-screen
// window's size, but is kept for when it returns to a window.
void SetWindowMagnification(double factor);
double GetWindowMagnification();

// Size of the window's client area in window coordinates; 0 x 0 without a window.
void GetWindowSize(int* width, int* height);

void SetWindowPosition(int x, int y);
void GetWindowPosition(int* x, int* y);

// The kit's window styles used by the game: a framed window with a maximise box, and a borderless one.
enum WindowStyle { WINDOW_STYLE_BORDERLESS = 2, WINDOW_STYLE_FRAMED = 7 };
void SetWindowStyle(int style);
int GetWindowStyle();

// The window-system commands to maximise and restore the window.
void MaximizeWindow();
void RestoreWindow();
bool IsWindowMaximized();
// Told of each maximise (true) or restore (false) of the main window, by the game or by the user.
void SetWindowMaximizeHook(void (*hook)(bool maximized));

// Called once the graphics device has been reset and can be drawn to again (the window system reports the
// reset through the message pump), so the game can bring back the images it holds. nullptr removes it.
void SetDeviceRestoredHook(void (*hook)());

// Whether the main window has the input focus. A window system without focus (the offscreen driver)
// counts as active until a focus change says otherwise.
bool IsWindowActive();

// Displays counted from 0. A number set before the window opens chooses where it opens.
int GetDisplayCount();
void SetDisplayNumber(int index);
// Bounds of a display (x, y, width, height). Returns false for a display that does not exist.
bool GetDisplayBounds(int index, int* x, int* y, int* width, int* height);
// The display that holds a point of the desktop, or 0.
int GetDisplayAtPoint(int x, int y);

// The client area of a maximised window on the window's display.
void GetMaximizedClientSize(int* width, int* height);

// Colour depth of the desktop in bits per pixel: a 24-bit display reports 32.
int GetDesktopColourDepth();

}  // namespace platform
