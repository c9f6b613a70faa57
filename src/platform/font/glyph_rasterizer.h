#pragma once
// Glyph rasterisation with FreeType (and the fixed-advance test font, which needs no font file).

#include <string>

#include "platform/font/glyph_image.h"

namespace platform {

// Face id of the fixed-advance test font.
constexpr int FAKE_FACE_ID = 0;

// The id of the face at (file, index), opening it on first use; -1 when FreeType cannot open it.
int OpenFaceId(const std::string& file, int index);

// The id of the fallback family's face (IPA Gothic), opened on first use; -1 when it cannot be found.
int FallbackFaceId();

// Family name FreeType reads from the face (for tests and diagnostics); empty for an unknown id.
std::string FaceFamilyName(int faceId);

// Rasterises one character in the style. A character the face lacks is taken from the fallback family when
// that has it; control characters below 0x20 are empty and advance nothing. Returns false only for a bad face
// id.
bool RasterizeGlyph(const GlyphStyle& style, char32_t character, GlyphImage* glyph);

// The glyph of the fixed-advance test font: characters below 0x80 advance size / 2, all others size; every
// visible character is a box inset one pixel from its cell, a space is empty.
void RasterizeFakeGlyph(const GlyphStyle& style, char32_t character, GlyphImage* glyph);

}  // namespace platform
