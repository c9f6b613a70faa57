#pragma once
// A fresh game for text layout: the recording backend on a 640 x 480 screen, the fixed-advance test font in
// every slot (below U+0080 half the size wide, else the size), message font size 20, colour entries
// e = (10e, 10e + 1, 10e + 2) for e = 0..13, data version 10000, frame step 1, tile size 32.

#include <cstdint>
#include <string>
#include <vector>

#include "support/fresh_game.h"
#include "text/text_object.h"

namespace test {

struct DrawnGlyph {
  std::string text;
  double x, y;
  uint32_t color, edgeColor;
  double zoomX = 1, zoomY = 1, angle = 0;  // the scale and turn the glyph was drawn with
};

// The fonts, colours and screen settings above, over whatever graphics backend is current; and their end.
void SetUpTextGame();
void TearDownTextGame();

class TextLayoutTest : public FreshGameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The glyphs drawn since the last call, in order.
  static std::vector<DrawnGlyph> TakeGlyphs();
  // The drawn characters since the last call, joined.
  static std::string TakeText();
  // A text object holding `text`, everything revealed unless `counter` is given.
  static TextObject Text(const std::string& text, double counter = 1000000.0);

  static uint32_t Color(int e) { return uint32_t(10 * e) << 16 | uint32_t(10 * e + 1) << 8 | uint32_t(10 * e + 2); }
};

}  // namespace test
