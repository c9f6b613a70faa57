#pragma once
// Text drawn by the CPU into 32-bit pixels, with the glyphs the string draw uses, for the windows of the
// platform layer that do not draw through the drawing layer (the tool window, message boxes).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/font/glyph_image.h"

namespace platform {

// 32-bit pixels, `pitch` bytes a row; text is drawn only inside the clip rectangle. `alphaByte` is the byte
// of a pixel that is not a colour (0..3); it is left as it is.
struct SoftCanvas {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
  int alphaByte = 3;
};

// Draws one line of UTF-8 text in black with its top-left at (x, y): each colour byte is darkened by the
// glyph's coverage, as the string draw's alpha blend of black over the pixel does. Control characters draw
// nothing and advance nothing. Returns the pen position after the text.
int DrawSoftTextLine(const SoftCanvas& canvas, int x, int y, std::string_view line, const GlyphStyle& style);

// The pen advance of one character in the style (0 when it cannot be rasterised).
int SoftCharAdvance(const GlyphStyle& style, char32_t character);

// The width of one line of UTF-8 text in the style: the sum of its characters' advances.
int SoftTextWidth(std::string_view line, const GlyphStyle& style);

// The lines of a text: it breaks at each LF, and a CR right before an LF is dropped (CR LF and LF end lines
// alike).
std::vector<std::string_view> SplitTextLines(std::string_view text);

}  // namespace platform
