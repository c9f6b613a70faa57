#pragma once
// Characters of font handles drawn one at a time, for text laid out a character at a time (the text object).
// The handle is looked up once while it stays bound; a character costs one atlas lookup for its advance and
// one for its quad; quads gather in one buffer and reach the drawing layer one call per run of glyphs that
// share an atlas page and colours. Gathered quads keep their order. Callers flush before any other drawing
// that may cover them and before any change of the draw state; emptying the atlas flushes first.

#include <cstdint>

#include "platform/font/glyph_atlas.h"
#include "platform/font/glyph_draw.h"

namespace platform {

class GlyphRun {
 public:
  // Binds the run to a font handle (a no-op when it is bound already). 1, or 0 for a handle that is not valid.
  int Bind(int handle);
  int Handle() const { return handle_; }
  // Pen advance of the character in the bound font; -1 when the handle is not valid.
  int Advance(char32_t character);
  // Draws the character as DrawGlyphToHandle does, into the gathered quads. 1, or 0 for a handle that is not
  // valid.
  int Draw(const GlyphPlacement& place, char32_t character, uint32_t color, uint32_t edgeColor);

 private:
  // The packed glyph of the character in the bound font; null when the handle is no longer valid. The last
  // one is kept, so a character's advance after its draw costs nothing more.
  const AtlasGlyph* Find(char32_t character);

  int handle_ = -1;
  int styleId_ = -1;
  bool edged_ = false;
  bool recording_ = false;
  uint64_t deletions_ = 0;
  GlyphAtlas* atlas_ = nullptr;
  char32_t lastCharacter_ = 0;
  AtlasGlyph last_;
  bool haveLast_ = false;
};

// Hands every gathered glyph quad to the drawing layer, under the draw state of that moment.
void FlushGlyphRun();
// Whether a gathered glyph quad may cover a pixel of the rectangle (target pixels). A draw that covers none
// may go to the drawing layer before the gathered glyphs: the pixels come out the same.
bool GlyphRunCovers(float left, float top, float right, float bottom);

}  // namespace platform
