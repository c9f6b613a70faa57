#pragma once
// Synthetic window-system events, for the headless driver and tests.

#include <string>

namespace platform {

void PushQuitEvent();
// Pushes a key press or release; `keyName` is a key name such as "Return", "Z", "Left". Returns false for an
// unknown name.
bool PushKeyEvent(const std::string& keyName, bool down);
// The same by the kit's scan code (0..255) under the current keyboard layout; false for a code no key has.
bool PushScanCodeEvent(int kitScanCode, bool down);

// Mouse events in window coordinates. `buttonBit` is a MouseButtonBit.
void PushMouseMotion(int windowX, int windowY);
bool PushMouseButton(int buttonBit, bool down, int windowX, int windowY);
// Wheel notches, away from the user positive.
void PushMouseWheel(int notches);

// Typed text (as the input method delivers it after conversion) and the text being composed, with the
// cursor as a character index into it.
void PushTextInput(const std::string& utf8);
void PushTextEditing(const std::string& utf8, int cursor);

// A touch point goes down, moves or goes up; x and y are 0..1 across the window.
enum TouchAction { TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP };
void PushTouch(int action, long long fingerId, float x, float y);

// The window system reports that the graphics device was reset.
void PushDeviceReset();

// The main window gains or loses the input focus; the user resizes it.
void PushWindowFocus(bool gained);
void PushWindowResize(int width, int height);

// A virtual pad 1 for tests. `gameController` makes it a game controller (six axes, the standard buttons and
// no hat) whose type follows the USB vendor and product ids (0, 0: SDL's own virtual type); otherwise a plain
// joystick with the given axes, buttons and hats.
bool AttachVirtualPad(bool gameController, int axes, int buttons, int hats, int vendorId = 0, int productId = 0);
void DetachVirtualPad();
// Raw values: axes -32768..32767, buttons 0/1, hats as the bits up 1, right 2, down 4, left 8. A button's
// change is queued as an event at once, so a press and a release before the next pump are a tap.
void SetVirtualPadAxis(int axis, int value);
void SetVirtualPadButton(int button, bool down);
void SetVirtualPadHat(int hat, int bits);

}  // namespace platform
