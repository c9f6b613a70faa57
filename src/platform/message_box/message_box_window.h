#pragma once
// The message box in a window of its own, drawn by the CPU with the game's font stack (FreeType, fontconfig,
// IPA Gothic), so that every language reads. It is centred on the game window (on the screen before the game
// window exists), kept on screen and above the game window, and runs its own event loop until answered;
// events of other windows go on to the main message pump's handling meanwhile.

#include <string>

#include "platform/message_box/message_box_layout.h"

namespace platform {

// Shows the box and waits for its answer (a MessageBoxAnswer); -1 when no window can be opened.
int RunMessageBoxWindow(const std::string& title, const std::string& text, int kind);

// Tests: called once the box's window is shown and drawn, with where it stands on the screen.
void SetMessageBoxShownHook(void (*hook)(const BoxRect& placed));
// Tests: events for the open box put into the event queue: a key (a MessageBoxKey) going down or up, the
// left mouse button at (x, y) of the box, a close request.
void PushMessageBoxKey(int key, bool down);
void PushMessageBoxClick(int x, int y, bool down);
void PushMessageBoxClose();

}  // namespace platform
