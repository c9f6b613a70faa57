#pragma once
// Draws a message box into straight RGBA pixels: the text area, the button bar and the buttons, the focused
// button framed, a pressed one shaded. The text is black on white, drawn with the glyphs of the string draw.

#include <cstdint>
#include <vector>

#include "platform/message_box/message_box_layout.h"

namespace platform {

struct MessageBoxImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first
};

// `focus` and `pressed` are button indexes (-1 for none).
void DrawMessageBox(const MessageBoxLayout& box, int focus, int pressed, MessageBoxImage* image);

}  // namespace platform
