#pragma once
// The answers of a message box to keys and clicks. A key answers when it is released after it went down in
// the box (so no key is left held for the game when the box closes); a click answers when the button goes up
// over the button it went down on.

#include "platform/message_box/message_box_layout.h"

namespace platform {

enum MessageBoxKey {
  MB_KEY_ENTER,    // Enter and the keypad's Enter: press the focused button
  MB_KEY_SPACE,    // the same
  MB_KEY_ESCAPE,   // answers as closing the box does
  MB_KEY_NEXT,     // Tab, Right, Down: focus the next button
  MB_KEY_PREVIOUS  // Shift+Tab, Left, Up: focus the previous button
};

class MessageBoxInput {
 public:
  explicit MessageBoxInput(const MessageBoxLayout& box) : box_(box) {}

  // Each returns the answer (a MessageBoxAnswer) once the box is answered, else 0.
  int KeyDown(int key);
  int KeyUp(int key);
  int MouseDown(int x, int y);
  int MouseUp(int x, int y);
  int Close() const { return box_.cancelAnswer; }

  int Focus() const { return focus_; }
  // The button shown pressed, -1 for none.
  int Pressed() const;

 private:
  int ButtonAt(int x, int y) const;

  const MessageBoxLayout& box_;
  int focus_ = 0;
  int heldKey_ = -1;     // the answering key that went down in the box
  int heldButton_ = -1;  // the button the mouse went down on
};

}  // namespace platform
