#pragma once
// The function-key actions of the player and the tester (window size, frame skip, full screen, reset to the
// title, screenshot, clipboard copy, debug window, viewers, reload), run once per play-loop pass after the
// frame and from the error report's wait.

#include <cstdint>

// 1 after the Super key went down, until the graphics were re-created for it.
extern int32_t gWinKeyRebuildPending;

// Runs the actions of the keys that went down in the last input update, in their fixed order. Outside a modal
// wait it also runs the reload and the reset asked for inside one.
void HandleFunctionKeys();

// Marks a modal wait that hands the keys to HandleFunctionKeys (the error report's, the screenshot's). The
// wait's caller may be a running interpreter or a loop over the map's events, so inside one the test-play
// reload (F11) and the reset to the title (F12) only stop the running events and the frame; they take effect
// when the play loop next handles the keys.
class ModalKeyWaitScope {
 public:
  ModalKeyWaitScope();
  ~ModalKeyWaitScope();
  ModalKeyWaitScope(const ModalKeyWaitScope&) = delete;
  ModalKeyWaitScope& operator=(const ModalKeyWaitScope&) = delete;
};

// F4's next window size from the magnification now, the client size of a maximised window and whether the
// window is maximised: 1 restores to 1x, n > 1 sets n x, 0 maximises (borderless).
int NextWindowSize(double magnification, int fullWidth, int fullHeight, bool maximized);

// Where F4 reads the client size of a maximised window (the platform's unless replaced); null restores it.
using ClientSizeQuery = void (*)(int* width, int* height);
void SetMaximizedClientSizeQuery(ClientSizeQuery query);
