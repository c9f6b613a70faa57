#pragma once
// Characters of font handles drawn one at a time, for text laid out a character at a time (the text object).
// The handle is looked up once while it stays bound; a caller finds a character's packed glyph once and takes
// both its advance and its quad from it; quads gather in one buffer and reach the drawing layer one call per
// run of glyphs that share an atlas page and colours. Gathered quads keep their order. Callers flush before
// any other drawing that may cover them and before any change of the draw state; emptying the atlas flushes
// first.

#include <cstdint>

#include "platform/font/glyph_atlas.h"
#include "platform/font/font_registry.h"
#include "platform/font/glyph_draw.h"
#include "platform/graphics/image_quads.h"

namespace platform {

class GlyphRun {
 public:
  // Binds the run to a font handle (a no-op when it is bound already). 1, or 0 for a handle that is not valid.
  int Bind(int handle);
  int Handle() const { return handle_; }
  // Draws the character as DrawGlyphToHandle does, into the gathered quads. 1, or 0 for a handle that is not
  // valid.
  int Draw(const GlyphPlacement& place, char32_t character, uint32_t color, uint32_t edgeColor);
  // The same at (x, y) instead of the placement's own, with the character's packed glyph in the bound font
  // (Find). The position comes apart so a caller that moves one placement along a line passes it in registers.
  int DrawFound(double x, double y, const GlyphPlacement& place, char32_t character, const AtlasGlyph& glyph,
                uint32_t color, uint32_t edgeColor);
  // The same for a character at zoom 1 without an angle, its top-left (the pen at the top of the line) at the
  // whole pixel (x, y): the quad's corners are whole pixels, with no transform to apply.
  int DrawWhole(double x, double y, char32_t character, const AtlasGlyph& glyph, uint32_t color,
                uint32_t edgeColor);
  // The packed glyph of the character in the bound font; null when the handle is no longer valid. Valid until
  // the next glyph is packed.
  const AtlasGlyph* Find(char32_t character) {
    if (deletions_ != fontHandleDeletions || styleId_ < 0) return FindAfterDeletion(character);
    return &atlas_->Glyph(styleId_, character);
  }

 private:
  const AtlasGlyph* FindAfterDeletion(char32_t character);
  // The gathered quad the glyph takes, counted in the stretch of its page and colours; its corners and
  // source rectangle are for the caller to fill.
  ImageQuad* Append(const AtlasGlyph& glyph, uint32_t color, uint32_t edgeColor);

  int handle_ = -1;
  int styleId_ = -1;
  bool edged_ = false;
  bool recording_ = false;
  uint64_t deletions_ = 0;
  GlyphAtlas* atlas_ = nullptr;
};

// Hands every gathered glyph quad to the drawing layer, under the draw state of that moment.
void FlushGlyphRun();
// Whether a gathered glyph quad may cover a pixel of the rectangle (target pixels). A draw that covers none
// may go to the drawing layer before the gathered glyphs: the pixels come out the same.
bool GlyphRunCovers(float left, float top, float right, float bottom);

}  // namespace platform
