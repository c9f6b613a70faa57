/*
 * Walks a string character by character and turns it into glyph placements for drawing.
 * LayoutString moves a pen over the decoded text, takes each glyph from the shared atlas and files
 * it under bodies and, for an edged font, also under edges. CachedLayout wraps it and keeps one
 * result, which it reuses while style, text and atlas generation stay the same.
 */
#include "platform/font/string_layout.h"

#include <algorithm>

#include "platform/never_destroyed.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// The sort is stable, so glyphs on the same page keep their text order: pages 0, 1, 0 become 0, 0,
// 1 with the two page 0 glyphs still in sequence.
void SortByPage(std::vector<PlacedGlyph>* glyphs) {
  std::stable_sort(glyphs->begin(), glyphs->end(),
                   [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.page < b.page; });
}

}  // namespace

void LayoutString(const FontRecord& font, std::string_view text, StringLayout* layout) {
  layout->edges.clear();
  layout->bodies.clear();
  GlyphAtlas& atlas = SharedGlyphAtlas();
  bool edged = font.edge > 0;
  bool severalPages = false;
  int firstPage = -1;
  int penX = 0, penY = 0;
  for (size_t pos = 0; pos < text.size();) {
    int bytes = 0;
    char32_t c = DecodeUtf8(text.data() + pos, text.size() - pos, &bytes);
    // At least one byte must be taken here, or the loop would never end.
    pos += size_t(bytes);
    if (c == '\n') {
      penX = 0;
      penY += font.size;
      continue;
    }
    const AtlasGlyph& glyph = atlas.Glyph(font.styleId, c);
    if (glyph.page >= 0) {
      PlacedGlyph placed{float(penX + glyph.left), float(penY + glyph.top), glyph.bodyX, glyph.bodyY,
                         glyph.width, glyph.height, glyph.page};
      layout->bodies.push_back(placed);
      if (edged) {
        // An edge shares its body's position and size; just its place in the atlas page differs.
        placed.srcX = glyph.edgeX;
        placed.srcY = glyph.edgeY;
        layout->edges.push_back(placed);
      }
      if (firstPage == -1) firstPage = glyph.page;
      severalPages |= glyph.page != firstPage;
    }
    // Outside the page test, so a character without an image still moves the pen.
    penX += glyph.advance;
  }
  if (severalPages) {
    SortByPage(&layout->edges);
    SortByPage(&layout->bodies);
  }
}

const StringLayout& CachedLayout(const FontRecord& font, std::string_view text) {
  struct Cache {
    int styleId = -1;
    size_t generation = 0;
    std::string text;
    StringLayout layout;
  };
  static platform::NeverDestroyed<Cache> keptCache;
  Cache& cache = keptCache.Get();
  // Read before the layout: should packing new glyphs change the generation, the older value is
  // stored and the next call lays the text out again.
  size_t generation = SharedGlyphAtlas().Generation();
  if (cache.styleId != font.styleId || cache.generation != generation || cache.text != text) {
    LayoutString(font, text, &cache.layout);
    cache.styleId = font.styleId;
    cache.generation = generation;
    cache.text.assign(text);
  }
  return cache.layout;
}

}  // namespace platform
