#pragma once
// Where everything of a message box goes: the text wrapped into lines, the buttons of its kind, the size of
// the box, and where the box is placed on the screen.

#include <string>
#include <string_view>
#include <vector>

#include "platform/font/glyph_image.h"

namespace platform {

struct BoxRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct MessageBoxButton {
  int answer = 0;  // a MessageBoxAnswer
  std::string label;
  BoxRect rect;
  int labelX = 0, labelY = 0;  // top-left of the label, centred in the button
};

struct MessageBoxLine {
  std::string text;
  int x = 0, y = 0;  // top-left of the line in the box
};

struct MessageBoxLayout {
  int width = 0, height = 0;
  GlyphStyle style;
  int lineHeight = 0;
  BoxRect textArea;  // the white area above the button bar
  std::vector<MessageBoxLine> lines;
  std::vector<MessageBoxButton> buttons;  // the default button first
  int cancelAnswer = 0;                   // the answer of Escape and of closing the box
};

constexpr int MESSAGE_BOX_FONT_SIZE = 16;
constexpr int MESSAGE_BOX_MAX_TEXT_WIDTH = 560;

// The style the box draws its text with: IPA Gothic (the fallback family of the game's text), antialiased.
GlyphStyle MessageBoxTextStyle();

// The text's lines: CR LF and LF break lines; a line wider than maxWidth wraps at its last break that keeps
// it within the width: after a blank (the blanks at the break are dropped) or before or after a wide (CJK)
// character; with no such break, before the character that would pass the width.
std::vector<std::string> WrapMessageText(std::string_view text, const GlyphStyle& style, int maxWidth);

// The answer of Escape and of closing a box of a MessageBoxKind: No, Cancel or OK.
int CloseAnswerOf(int kind);

// The whole box for a MessageBoxKind: OK; OK and Cancel; Yes and No.
MessageBoxLayout LayoutMessageBox(std::string_view text, int kind,
                                  int maxTextWidth = MESSAGE_BOX_MAX_TEXT_WIDTH);

// The box's top-left corner: centred on the owner rectangle (the game window), or on the screen when there is
// none, then moved inside the screen (its top-left corner kept on screen when the box is larger).
void PlaceMessageBox(int width, int height, const BoxRect* owner, const BoxRect& screen, int* x, int* y);

}  // namespace platform
