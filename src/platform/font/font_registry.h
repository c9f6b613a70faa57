#pragma once
// The live font handles and the shared glyph atlas, for the font files of the platform layer.

#include <cstdint>
#include <string>

#include "platform/font/glyph_atlas.h"

namespace platform {

struct FontRecord {
  std::string face;    // as asked for
  std::string family;  // as drawn
  int styleId = 0;     // in the atlas
  int size = 0;
  int thickness = 0;
  int type = 0;
  int edge = 0;
};

// The record of a live handle, or nullptr.
const FontRecord* FindFont(int handle);
GlyphAtlas& SharedGlyphAtlas();
// Counts deletions of font handles, so a holder of a handle knows when to look it up again.
inline uint64_t fontHandleDeletions = 0;
// Empties the atlas and deletes its page textures.
void ReleaseGlyphAtlas();
// Makes or updates the page textures of the drawing layer for glyphs packed since the last upload.
void UploadGlyphAtlas();
// The same, only when a glyph was packed since the last upload.
void UploadGlyphAtlasIfChanged();

}  // namespace platform
