/*
 * Draws a text-input line from left to right with one pen position: the text before the cursor,
 * then the composition or the plain cursor, then the text after it. Text, cursor and colours are
 * read anew through the text_input.h functions on each call, so nothing is kept between frames.
 * Drawing the active line also tells the input method where its candidates belong.
 */
#include "platform/input/text_input_draw.h"

#include <SDL.h>

#include "platform/display/screen_fit.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/draw.h"
#include "platform/input/text_input.h"
#include "platform/internal/main_window.h"

namespace platform {
namespace {

// A colour of the text-input set, or the fallback for the kit's default (-1).
uint32_t Colour(int index, uint32_t fallback) {
  int c = GetTextInputColour(index);
  return c < 0 ? fallback : uint32_t(c) & 0xFFFFFF;
}

enum ColourIndex {
  NORMAL_TEXT = 0,
  NORMAL_CURSOR = 1,
  COMPOSING_BACKGROUND = 2,
  COMPOSING_CURSOR = 3,
  COMPOSING_UNDERLINE = 4,
  SELECTED_CLAUSE = 5,
  NORMAL_EDGE = 7,
};

// Tells the input method where the line is, so that its candidate window opens below it.
void PlaceCandidateWindow(int x, int y, int lineHeight) {
  if (!internal::MainSdlWindow()) return;
  const ScreenFit f = MainWindowPointFit();
  // Multiplying before dividing keeps the integer precision: with f.x 100 and a 640-wide screen
  // shown 1280 wide, x 50 becomes 100 + 50 * 1280 / 640 = 200.
  SDL_Rect rect{f.x + x * f.width / f.screenWidth, f.y + y * f.height / f.screenHeight, 1,
                lineHeight * f.height / f.screenHeight};
  SDL_SetTextInputRect(&rect);
}

}  // namespace

int DrawTextInput(int x, int y, int handle) {
  if (GetTextInputStatus(handle) < 0) return 0;
  int font = GetDefaultFontHandle();
  if (font < 0) return 0;
  const std::string text = GetTextInputText(handle);
  // The status check above has ruled out a stale handle, whose cursor of -1 would become a huge
  // offset and make substr throw.
  const size_t cursor = size_t(GetTextInputCursor(handle));
  int compositionCursor = 0;
  const std::string composition = GetTextInputComposition(handle, &compositionCursor);
  const int height = GetFontHandleSize(font);
  const uint32_t textColour = Colour(NORMAL_TEXT, 0xFFFFFF), edge = Colour(NORMAL_EDGE, 0);
  const std::string before = text.substr(0, cursor), after = text.substr(cursor);
  DrawStringToHandle(x, y, before, textColour, font, edge);
  int pen = x + GetStringWidth(font, before);
  if (!composition.empty()) {
    int width = GetStringWidth(font, composition);
    DrawBox(pen, y, pen + width, y + height, Colour(COMPOSING_BACKGROUND, 0x000000), true);
    DrawStringToHandle(pen, y, composition, Colour(SELECTED_CLAUSE, textColour), font, edge);
    DrawLine(pen, y + height - 1, pen + width, y + height - 1, Colour(COMPOSING_UNDERLINE, textColour));
    int at = pen + GetStringWidth(font, composition.substr(0, size_t(compositionCursor)));
    DrawLine(at, y, at, y + height, Colour(COMPOSING_CURSOR, textColour));
    // The rest of the line is shifted past the composition, though that text is not part of the
    // line yet.
    pen += width;
  } else if (GetActiveTextInput() == handle) {
    DrawLine(pen, y, pen, y + height, Colour(NORMAL_CURSOR, textColour));
  }
  DrawStringToHandle(pen, y, after, textColour, font, edge);
  if (GetActiveTextInput() == handle) PlaceCandidateWindow(pen, y, height);
  return 1;
}

}  // namespace platform
