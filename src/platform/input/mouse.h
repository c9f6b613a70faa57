#pragma once
// The mouse as the kit reports it: position in game-screen pixels, buttons, wheel, cursor.

namespace platform {

enum MouseButtonBit { MOUSE_BUTTON_LEFT = 1, MOUSE_BUTTON_RIGHT = 2, MOUSE_BUTTON_MIDDLE = 4 };

// Cursor position in game-screen pixels, through the screen's place in the window (display/screen_fit.h):
// over the black bars it is the screen's nearest edge; it may lie outside the screen while a button drags
// outside the window.
void GetMousePosition(int* x, int* y);
// Where the pointer is on the desktop (to find the display under it); false where the window system does
// not tell.
bool GetDesktopMousePosition(int* x, int* y);
// Moves the cursor to a point of the game screen.
void SetMousePosition(int x, int y);
// MouseButtonBit flags of the buttons held, and of those pressed and released again since the last call.
int GetMouseButtons();
// Wheel notches turned away from the user since the last read (towards the user negative); the read
// resets the count.
int ReadMouseWheel();
// Horizontal wheel, the same way (right positive).
int ReadMouseHWheel();

void SetCursorVisible(bool visible);
bool IsCursorVisible();
// Keeps the cursor inside the window while on.
void ConfineCursor(bool on);
bool IsCursorConfined();

}  // namespace platform
