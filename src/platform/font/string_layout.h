#pragma once
// Places the glyphs of a string: where each packed glyph goes relative to the string's origin, unscaled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/font_registry.h"

namespace platform {

struct PlacedGlyph {
  float x = 0, y = 0;  // top-left corner relative to the origin, before zoom and rotation
  uint16_t srcX = 0, srcY = 0, width = 0, height = 0;
  int32_t page = 0;
};

// The glyphs of the text in draw order, split into edge images (drawn first, so no edge covers a neighbouring
// body) and body images, each sorted by atlas page. A line feed starts a new line one font size lower; other
// control characters draw nothing. Packs glyphs not in the atlas yet.
struct StringLayout {
  std::vector<PlacedGlyph> edges;
  std::vector<PlacedGlyph> bodies;
};
void LayoutString(const FontRecord& font, std::string_view text, StringLayout* layout);

// The layout of the text, kept from the previous call when the same text is drawn in the same style again (a
// text drawn many times a frame is laid out once). Valid until the next call.
const StringLayout& CachedLayout(const FontRecord& font, std::string_view text);

}  // namespace platform
