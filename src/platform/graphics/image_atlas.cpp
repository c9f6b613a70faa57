#include "platform/graphics/internal/image_atlas.h"

#include <algorithm>
#include <vector>

namespace platform::graphics {
namespace {

// Room for a padded w x h rectangle on a page's shelves; false when the page is full.
bool FindRoom(AtlasPage& page, int w, int h, int* x, int* y) {
  if (page.cursorX + w > ATLAS_PAGE_SIDE) {
    page.shelfY += page.shelfHeight;
    page.cursorX = 0;
    page.shelfHeight = 0;
  }
  if (page.shelfY + h > ATLAS_PAGE_SIDE || w > ATLAS_PAGE_SIDE) return false;
  *x = page.cursorX;
  *y = page.shelfY;
  page.cursorX += w;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

// The pixels with their edges repeated one pixel outward on every side.
std::vector<uint8_t> Bordered(const uint8_t* rgba, int w, int h) {
  const int pw = w + 2 * ATLAS_BORDER, ph = h + 2 * ATLAS_BORDER;
  std::vector<uint8_t> out(size_t(pw) * size_t(ph) * 4, 0);
  if (!rgba) return out;
  for (int y = 0; y < ph; ++y) {
    const int sy = std::clamp(y - ATLAS_BORDER, 0, h - 1);
    for (int x = 0; x < pw; ++x) {
      const int sx = std::clamp(x - ATLAS_BORDER, 0, w - 1);
      std::copy_n(rgba + (size_t(sy) * size_t(w) + size_t(sx)) * 4, 4, out.data() + (size_t(y) * pw + x) * 4);
    }
  }
  return out;
}

}  // namespace

bool AtlasTakes(const GraphicsState& g, int width, int height) {
  return !g.recording && width > 0 && height > 0 && width <= ATLAS_MAX_WIDTH && height <= ATLAS_MAX_HEIGHT;
}

bool AtlasPlace(GraphicsState& g, int width, int height, const uint8_t* rgba, ImageInfo* out) {
  // Pages whose every image was deleted went with their texture.
  std::erase_if(g.atlasPages, [&g](const AtlasPage& p) { return !g.textures.count(p.texture); });
  const int pw = width + 2 * ATLAS_BORDER, ph = height + 2 * ATLAS_BORDER;
  int x = 0, y = 0;
  AtlasPage* page = nullptr;
  for (AtlasPage& p : g.atlasPages) {
    if (FindRoom(p, pw, ph, &x, &y)) {
      page = &p;
      break;
    }
  }
  if (!page) {
    const int texture = g.backend->CreateTexture(ATLAS_PAGE_SIDE, ATLAS_PAGE_SIDE, nullptr, true);
    if (texture < 0) return false;
    g.textures[texture] = TextureInfo{ATLAS_PAGE_SIDE, ATLAS_PAGE_SIDE, true, false, 0};
    page = &g.atlasPages.emplace_back(AtlasPage{texture});
    if (!FindRoom(*page, pw, ph, &x, &y)) return false;
  }
  const std::vector<uint8_t> bordered = Bordered(rgba, width, height);
  g.backend->UpdateTexture({page->texture, x, y, pw, ph}, bordered.data());
  g.textures[page->texture].refs++;
  *out = ImageInfo{page->texture, x + ATLAS_BORDER, y + ATLAS_BORDER, width, height};
  out->slot = AtlasSlot{x + ATLAS_BORDER, y + ATLAS_BORDER, width, height};
  return true;
}

void AtlasRefreshBorder(GraphicsState& g, const ImageInfo& image) {
  const AtlasSlot& s = image.slot;
  if (s.width <= 0) return;
  const int t = image.texture;
  // Columns first, then whole rows including the border columns, so the corners follow too.
  g.backend->Copy({t, s.x, s.y, 1, s.height}, t, s.x - 1, s.y);
  g.backend->Copy({t, s.x + s.width - 1, s.y, 1, s.height}, t, s.x + s.width, s.y);
  g.backend->Copy({t, s.x - 1, s.y, s.width + 2, 1}, t, s.x - 1, s.y - 1);
  g.backend->Copy({t, s.x - 1, s.y + s.height - 1, s.width + 2, 1}, t, s.x - 1, s.y + s.height);
}

}  // namespace platform::graphics
