/*
 * Rasterises glyphs on first use and packs them into square coverage pages, row by row on shelves.
 * A lookup that misses comes to AddGlyph, which rasterises, reserves room, copies the coverage and
 * records the glyph's index. Each copy widens the page's dirty rows, which tell the texture upload
 * what to send.
 */
#include "platform/font/glyph_atlas.h"

#include <algorithm>

#include "platform/font/glyph_rasterizer.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

constexpr int GLYPH_GAP = 1;  // empty pixels between glyphs, so bilinear sampling never bleeds

AtlasPage NewPage(int size) {
  AtlasPage page;
  page.size = size;
  page.coverage.assign(size_t(size) * size, 0);
  return page;
}

}  // namespace

int GlyphAtlas::StyleId(const GlyphStyle& style) {
  auto it = styleIds_.find(style);
  if (it != styleIds_.end()) return it->second;
  int id = int(styles_.size());
  styles_.push_back(StyleGlyphs{style, {}, {}});
  styleIds_.emplace(style, id);
  return id;
}

void GlyphAtlas::Clear() {
  styles_.clear();
  styleIds_.clear();
  pages_.clear();
  rasterized_ = 0;
  // Style ids restart from 0 after this, so ids and glyph positions taken under the old generation
  // must not be used.
  ++generation_;
  changed_ = true;
}

int GlyphAtlas::Reserve(int w, int h, int* x, int* y) {
  w += GLYPH_GAP;
  h += GLYPH_GAP;
  if (!pages_.empty()) {
    AtlasPage& page = pages_.back();
    // Starts a new shelf below the tallest glyph of the current one. On a 1024 page with shelfX
    // 1000, a width of 30 with its gap would reach 1030, so it wraps.
    if (page.shelfX + w > page.size) {
      page.shelfY += page.shelfHeight;
      page.shelfX = 0;
      page.shelfHeight = 0;
    }
    // Only the last page is tried; once a newer page exists, space left on earlier ones is not
    // used.
    if (page.shelfX + w <= page.size && page.shelfY + h <= page.size) {
      *x = page.shelfX;
      *y = page.shelfY;
      page.shelfX += w;
      page.shelfHeight = std::max(page.shelfHeight, h);
      return int(pages_.size()) - 1;
    }
  }
  // A glyph larger than a page gets a page of its own size.
  pages_.push_back(NewPage(std::max({ATLAS_PAGE_SIZE, w, h})));
  AtlasPage& page = pages_.back();
  *x = 0;
  *y = 0;
  page.shelfX = w;
  page.shelfHeight = h;
  return int(pages_.size()) - 1;
}

void GlyphAtlas::Blit(int pageIndex, int x, int y, const GlyphImage& image, const std::vector<uint8_t>& coverage) {
  AtlasPage& page = pages_[pageIndex];
  for (int row = 0; row < image.height; ++row) {
    std::copy_n(coverage.begin() + size_t(row) * image.width, image.width,
                page.coverage.begin() + size_t(y + row) * page.size + x);
  }
  // An empty range is replaced, not widened, or rows from 0 would be included. Rows 10..15
  // followed by 3..7 give 3..15.
  if (page.dirtyTop >= page.dirtyBottom) {
    page.dirtyTop = y;
    page.dirtyBottom = y + image.height;
  } else {
    page.dirtyTop = std::min(page.dirtyTop, y);
    page.dirtyBottom = std::max(page.dirtyBottom, y + image.height);
  }
}

const AtlasGlyph& GlyphAtlas::AddGlyph(int styleId, char32_t character) {
  if (character > MAX_CHARACTER) return Glyph(styleId, REPLACEMENT_CHARACTER);
  StyleGlyphs& style = styles_[styleId];
  // Character 0x3042 uses block 0x30, entry 0x42. Blocks are allocated on first use, so the
  // skipped ones stay null.
  uint32_t block = character >> 8;
  if (block >= style.blocks.size()) style.blocks.resize(block + 1);
  if (!style.blocks[block]) {
    style.blocks[block] = std::make_unique<Block>();
    style.blocks[block]->fill(-1);
  }
  GlyphImage image;
  RasterizeGlyph(style.style, character, &image);
  ++rasterized_;
  changed_ = true;
  AtlasGlyph glyph;
  glyph.left = int16_t(image.left);
  glyph.top = int16_t(image.top);
  glyph.advance = image.advance;
  // A blank glyph such as a space keeps page -1 but is still recorded below, so it is not
  // rasterised again.
  if (image.width > 0 && image.height > 0) {
    bool edged = !image.edge.empty();
    int x = 0, y = 0;
    // Body and edge sit side by side in one reservation.
    glyph.page = Reserve(edged ? 2 * image.width + GLYPH_GAP : image.width, image.height, &x, &y);
    glyph.width = uint16_t(image.width);
    glyph.height = uint16_t(image.height);
    glyph.bodyX = uint16_t(x);
    glyph.bodyY = uint16_t(y);
    Blit(glyph.page, x, y, image, image.body);
    if (edged) {
      // For a 20 pixel wide image at x 100, the edge starts at 121, past the body and its gap.
      glyph.edgeX = uint16_t(x + image.width + GLYPH_GAP);
      glyph.edgeY = uint16_t(y);
      Blit(glyph.page, glyph.edgeX, y, image, image.edge);
    }
  }
  (*style.blocks[block])[character & 0xFF] = int32_t(style.glyphs.size());
  // Growing the vector can move its elements, so a glyph reference holds only until the next glyph
  // of this style is added.
  style.glyphs.push_back(glyph);
  return style.glyphs.back();
}

}  // namespace platform
