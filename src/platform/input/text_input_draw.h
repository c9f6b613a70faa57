#pragma once
// Drawing of a text-input line with the default font: the text, the cursor and the text the input method is
// composing, in the text-input colours (text_input.h).

namespace platform {

// Draws the line with its top-left at (x, y) of the draw target, and places the input method's candidate
// window below it while the line is active. Returns 1, or 0 for a stale handle or no default font.
int DrawTextInput(int x, int y, int handle);

}  // namespace platform
