/*
 * Turns key and mouse events into the answer of a message box, with 0 meaning that it stays open.
 * A press only records the held key or button, and the matching release gives the answer, while
 * the focus moves at once.
 */
#include "platform/message_box/message_box_input.h"

namespace platform {

int MessageBoxInput::KeyDown(int key) {
  const int count = int(box_.buttons.size());
  if (key == MB_KEY_NEXT) focus_ = (focus_ + 1) % count;
  // Adding count keeps the sum from going negative: from button 0 of 2, (0 + 2 - 1) % 2 = 1.
  if (key == MB_KEY_PREVIOUS) focus_ = (focus_ + count - 1) % count;
  if (key == MB_KEY_ENTER || key == MB_KEY_SPACE || key == MB_KEY_ESCAPE) heldKey_ = key;
  return 0;
}

int MessageBoxInput::KeyUp(int key) {
  if (key != heldKey_) return 0;
  heldKey_ = -1;
  return key == MB_KEY_ESCAPE ? Close() : box_.buttons[size_t(focus_)].answer;
}

int MessageBoxInput::MouseDown(int x, int y) {
  heldButton_ = ButtonAt(x, y);
  if (heldButton_ >= 0) focus_ = heldButton_;
  return 0;
}

int MessageBoxInput::MouseUp(int x, int y) {
  const int down = heldButton_;
  heldButton_ = -1;
  // A release away from the pressed button gives 0, so dragging off it cancels the click.
  return down >= 0 && ButtonAt(x, y) == down ? box_.buttons[size_t(down)].answer : 0;
}

int MessageBoxInput::Pressed() const {
  if (heldButton_ >= 0) return heldButton_;
  return heldKey_ == MB_KEY_ENTER || heldKey_ == MB_KEY_SPACE ? focus_ : -1;
}

int MessageBoxInput::ButtonAt(int x, int y) const {
  for (size_t i = 0; i < box_.buttons.size(); ++i)
    if (box_.buttons[i].rect.Contains(x, y)) return int(i);
  return -1;
}

}  // namespace platform
