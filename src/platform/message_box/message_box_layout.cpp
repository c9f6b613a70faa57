/*
 * Computes the geometry of a message box from its text and kind, in pixels from the box's top-left
 * corner. LayoutMessageBox wraps the text, takes the width from the wider of the text and the row
 * of buttons, puts the bar under the text area and then places the buttons. PlaceMessageBox is a
 * separate step that positions the finished size on the screen.
 */
#include "platform/message_box/message_box_layout.h"

#include <algorithm>

#include "platform/font/glyph_rasterizer.h"
#include "platform/font/soft_text.h"
#include "platform/hooks.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

constexpr int kMargin = 20;  // around the text
constexpr int kLineGap = 4;  // between lines
constexpr int kMinTextWidth = 200;
constexpr int kBarHeight = 48;  // the button bar below the text
constexpr int kButtonHeight = 28;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonGap = 10;
constexpr char32_t kFirstWideCharacter = 0x2E80;  // CJK radicals onwards: kana, kanji, full-width forms

// Wraps one line (no line feed in it) into lines of at most maxWidth pixels.
void WrapLine(std::string_view line, const GlyphStyle& style, int maxWidth, std::vector<std::string>* out) {
  size_t start = 0;  // first byte of the line being filled
  size_t blank = 0;  // a break after the last blank seen on it (0: none)
  int width = 0;
  for (size_t i = 0; i < line.size();) {
    int bytes = 1;
    const char32_t c = DecodeUtf8(line.data() + i, line.size() - i, &bytes);
    // The step is at least one byte, so the loop moves on whatever length the decoder reports.
    const size_t next = i + size_t(std::max(bytes, 1));
    const int advance = SoftCharAdvance(style, c);
    const bool wide = c >= kFirstWideCharacter;
    if (wide) blank = i;  // Japanese text breaks between any two characters
    // A blank does not start a wrap itself, and i > start lets a line take one character even when
    // that alone is wider than maxWidth.
    if (c != ' ' && width + advance > maxWidth && i > start) {
      // With room for four equally wide characters, "ab cd" passes the width at the d (i = 4)
      // while blank is 3, which gives the lines "ab" and "cd".
      const size_t end = blank > start ? blank : i;
      std::string_view head = line.substr(start, end - start);
      while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
      out->emplace_back(head);
      start = end;
      while (start < line.size() && line[start] == ' ') ++start;
      blank = 0;
      // The characters carried over, from start up to i, are measured again; the current one is
      // added below.
      width = SoftTextWidth(line.substr(start, i - start), style);
    }
    if (c == ' ' || wide) blank = next;
    width += advance;
    i = next;
  }
  // The rest is added even when it is empty, so an empty line still takes a row.
  out->emplace_back(line.substr(start));
}

std::vector<MessageBoxButton> ButtonsOf(int kind) {
  // The first button is the default because MessageBoxInput starts with the focus on index 0.
  if (kind == MB_KIND_YES_NO) return {{MB_ANSWER_YES, "Yes", {}}, {MB_ANSWER_NO, "No", {}}};
  if (kind == MB_KIND_OK_CANCEL) return {{MB_ANSWER_OK, "OK", {}}, {MB_ANSWER_CANCEL, "Cancel", {}}};
  return {{MB_ANSWER_OK, "OK", {}}};
}

}  // namespace

GlyphStyle MessageBoxTextStyle() {
  return GlyphStyle{std::max(FallbackFaceId(), FAKE_FACE_ID), MESSAGE_BOX_FONT_SIZE, 0, 0, true};
}

std::vector<std::string> WrapMessageText(std::string_view text, const GlyphStyle& style, int maxWidth) {
  std::vector<std::string> lines;
  // A very narrow screen can lead to a width of zero or less, which is raised to 1.
  for (std::string_view line : SplitTextLines(text)) WrapLine(line, style, std::max(maxWidth, 1), &lines);
  return lines;
}

int CloseAnswerOf(int kind) {
  return kind == MB_KIND_YES_NO ? MB_ANSWER_NO : kind == MB_KIND_OK_CANCEL ? MB_ANSWER_CANCEL : MB_ANSWER_OK;
}

MessageBoxLayout LayoutMessageBox(std::string_view text, int kind, int maxTextWidth) {
  MessageBoxLayout box;
  box.style = MessageBoxTextStyle();
  box.lineHeight = box.style.size + kLineGap;
  int textWidth = kMinTextWidth;
  const std::vector<std::string> lines = WrapMessageText(text, box.style, maxTextWidth);
  for (size_t i = 0; i < lines.size(); ++i) {
    box.lines.push_back({lines[i], kMargin, kMargin + int(i) * box.lineHeight});
    textWidth = std::max(textWidth, SoftTextWidth(lines[i], box.style));
  }
  box.buttons = ButtonsOf(kind);
  box.cancelAnswer = CloseAnswerOf(kind);
  int buttonsWidth = 0;
  for (MessageBoxButton& b : box.buttons) {
    // The 24 pixels leave 12 on each side of a label too long for the minimum width.
    b.rect.width = std::max(kButtonMinWidth, SoftTextWidth(b.label, box.style) + 24);
    b.rect.height = kButtonHeight;
    // The gap is counted before each button but the first: two of 88 take 88 + 10 + 88 = 186.
    buttonsWidth += b.rect.width + (buttonsWidth ? kButtonGap : 0);
  }
  box.width = std::max(textWidth, buttonsWidth) + 2 * kMargin;
  // No gap follows the last line: three lines at size 16 take 3 * 20 - 4 = 56 pixels.
  const int textHeight = int(lines.size()) * box.lineHeight - kLineGap;
  box.textArea = {0, 0, box.width, textHeight + 2 * kMargin};
  box.height = box.textArea.height + kBarHeight;
  // Right-aligned in the bar, the default button first.
  int x = box.width - kMargin - buttonsWidth;
  for (MessageBoxButton& b : box.buttons) {
    b.rect.x = x;
    b.rect.y = box.textArea.height + (kBarHeight - kButtonHeight) / 2;
    b.labelX = x + (b.rect.width - SoftTextWidth(b.label, box.style)) / 2;
    b.labelY = b.rect.y + (kButtonHeight - box.style.size) / 2;
    x += b.rect.width + kButtonGap;
  }
  return box;
}

void PlaceMessageBox(int width, int height, const BoxRect* owner, const BoxRect& screen, int* x, int* y) {
  const BoxRect& centre = owner ? *owner : screen;
  *x = centre.x + (centre.width - width) / 2;
  *y = centre.y + (centre.height - height) / 2;
  *x = std::max(std::min(*x, screen.x + screen.width - width), screen.x);
  *y = std::max(std::min(*y, screen.y + screen.height - height), screen.y);
}

}  // namespace platform
