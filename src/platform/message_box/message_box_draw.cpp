/*
 * Paints a laid-out message box into an RGBA pixel buffer on the CPU. DrawMessageBox sizes the
 * image from the layout, fills the text area and the bar below it, then draws the lines and, over
 * the bar, the buttons with their labels. Later fills cover earlier ones, so the order of the
 * calls is the stacking order.
 */
#include "platform/message_box/message_box_draw.h"

#include <algorithm>

#include "platform/font/soft_text.h"

namespace platform {
namespace {

constexpr uint32_t kTextArea = 0xFFFFFF, kBar = 0xF0F0F0, kButtonFace = 0xE1E1E1, kPressedFace = 0xCCE4F7;
constexpr uint32_t kButtonFrame = 0xADADAD, kFocusFrame = 0x0078D7;

void Fill(MessageBoxImage* image, const BoxRect& r, uint32_t rgb) {
  // The rectangle is cut to the image, so a part outside it writes nothing, and an empty or
  // negative size runs no loop.
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, image->width), y1 = std::min(r.y + r.height, image->height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = image->rgba.data() + (size_t(y) * size_t(image->width) + size_t(x)) * 4;
      // Colours are 0xRRGGBB: 0x0078D7 is stored as the bytes 00 78 D7 FF.
      p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
    }
  }
}

// A frame `thickness` pixels wide inside the rectangle, over a face of the given colour.
void FramedBox(MessageBoxImage* image, const BoxRect& r, uint32_t frame, int thickness, uint32_t face) {
  Fill(image, r, frame);
  // An 88 by 28 button with thickness 2 gets a face of 84 by 24.
  Fill(image, {r.x + thickness, r.y + thickness, r.width - 2 * thickness, r.height - 2 * thickness}, face);
}

SoftCanvas CanvasOf(MessageBoxImage* image, const BoxRect& clip) {
  return SoftCanvas{image->rgba.data(), image->width * 4, clip.x, clip.y, clip.width, clip.height, 3};
}

}  // namespace

void DrawMessageBox(const MessageBoxLayout& box, int focus, int pressed, MessageBoxImage* image) {
  image->width = box.width;
  image->height = box.height;
  image->rgba.assign(size_t(box.width) * size_t(box.height) * 4, 0);
  Fill(image, box.textArea, kTextArea);
  Fill(image, {0, box.textArea.height, box.width, box.height - box.textArea.height}, kBar);
  const SoftCanvas text = CanvasOf(image, box.textArea);
  for (const MessageBoxLine& line : box.lines) DrawSoftTextLine(text, line.x, line.y, line.text, box.style);
  for (int i = 0; i < int(box.buttons.size()); ++i) {
    const MessageBoxButton& b = box.buttons[size_t(i)];
    const bool focused = i == focus;
    // Focus changes the frame and a press the face, so one button can show both.
    FramedBox(image, b.rect, focused ? kFocusFrame : kButtonFrame, focused ? 2 : 1,
              i == pressed ? kPressedFace : kButtonFace);
    DrawSoftTextLine(CanvasOf(image, b.rect), b.labelX, b.labelY, b.label, box.style);
  }
}

}  // namespace platform
