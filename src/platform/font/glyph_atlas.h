#pragma once
// The glyph atlas: every glyph drawn is rasterised once per style and packed into a coverage page; pages become
// textures. Lookup of a character already packed costs two array reads.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/font/glyph_image.h"

namespace platform {

constexpr int ATLAS_PAGE_SIZE = 1024;

// Where a packed glyph lies. Sizes and positions in pixels; page -1 for a glyph with nothing to draw.
struct AtlasGlyph {
  int16_t left = 0, top = 0;  // image offset from the pen at the top of the line
  uint16_t width = 0, height = 0;
  uint16_t bodyX = 0, bodyY = 0;  // body coverage in the page
  uint16_t edgeX = 0, edgeY = 0;  // edge coverage in the page (same size), when the style has an edge
  int32_t advance = 0;
  int32_t page = -1;
};

// One square coverage page with a shelf packer. `dirtyTop`..`dirtyBottom` bound the rows changed since the
// page's texture was last updated (empty when top >= bottom).
struct AtlasPage {
  int size = ATLAS_PAGE_SIZE;
  std::vector<uint8_t> coverage;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  int dirtyTop = 0, dirtyBottom = 0;
  int texture = -1;  // image handle of the drawing layer, -1 before the first upload
};

class GlyphAtlas {
 public:
  // The id of a style, registering it on first use.
  int StyleId(const GlyphStyle& style);
  const GlyphStyle& Style(int styleId) const { return styles_[styleId].style; }

  // The packed glyph of the character, rasterising and packing it on first use.
  const AtlasGlyph& Glyph(int styleId, char32_t character) {
    StyleGlyphs& style = styles_[styleId];
    uint32_t block = character >> 8;
    if (block < style.blocks.size() && style.blocks[block]) {
      int32_t index = (*style.blocks[block])[character & 0xFF];
      if (index >= 0) return style.glyphs[index];
    }
    return AddGlyph(styleId, character);
  }

  std::vector<AtlasPage>& Pages() { return pages_; }
  const std::vector<AtlasPage>& Pages() const { return pages_; }
  size_t RasterizedCount() const { return rasterized_; }
  // Changes at every Clear: a glyph found before stays where it is until then.
  size_t Generation() const { return generation_; }
  // True when a glyph was packed since the last call (or since a Clear); resets the mark.
  bool TakeChanged() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
  }

  // Forgets every style and glyph and empties the pages (their textures are left to the caller).
  void Clear();

 private:
  using Block = std::array<int32_t, 256>;
  struct StyleGlyphs {
    GlyphStyle style;
    std::vector<std::unique_ptr<Block>> blocks;  // by character >> 8, entries index into glyphs (-1 none)
    std::vector<AtlasGlyph> glyphs;
  };

  const AtlasGlyph& AddGlyph(int styleId, char32_t character);
  // Reserves w x h pixels; returns the page index and the position, growing a new page when needed.
  int Reserve(int w, int h, int* x, int* y);
  void Blit(int page, int x, int y, const GlyphImage& image, const std::vector<uint8_t>& coverage);

  std::vector<StyleGlyphs> styles_;
  std::map<GlyphStyle, int> styleIds_;
  std::vector<AtlasPage> pages_;
  size_t rasterized_ = 0;
  size_t generation_ = 0;
  bool changed_ = true;
};

}  // namespace platform
