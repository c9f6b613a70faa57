#include "platform/graphics/internal/image_atlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::graphics {
namespace {

// Room for a padded w x h rectangle on a page's shelves; false when the page is full.
bool FindShelfRoom(AtlasPage& page, int w, int h, int* x, int* y) {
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

// The smallest freed room of the page that holds w x h: the rectangle is taken from its top-left corner
// and the rest stays free as two rectangles (right of it, and below it across the room's width).
bool FindFreedRoom(AtlasPage& page, int w, int h, int* x, int* y) {
  auto best = page.free.end();
  for (auto it = page.free.begin(); it != page.free.end(); ++it)
    if (it->width >= w && it->height >= h &&
        (best == page.free.end() || int64_t(it->width) * it->height < int64_t(best->width) * best->height))
      best = it;
  if (best == page.free.end()) return false;
  const AtlasRoom room = *best;
  page.free.erase(best);
  *x = room.x, *y = room.y;
  if (room.width > w) page.free.push_back({room.x + w, room.y, room.width - w, h, 0});
  if (room.height > h) page.free.push_back({room.x, room.y + h, room.width, room.height - h, 0});
  return true;
}

// The pixels with their edges repeated one pixel outward on every side.
std::vector<uint8_t> Bordered(const uint8_t* rgba, int w, int h) {
  const int pw = w + 2 * ATLAS_BORDER, ph = h + 2 * ATLAS_BORDER;
  std::vector<uint8_t> out(size_t(pw) * size_t(ph) * 4, 0);
  if (!rgba) return out;
  for (int y = 0; y < ph; ++y) {
    const uint8_t* src = rgba + size_t(std::clamp(y - ATLAS_BORDER, 0, h - 1)) * size_t(w) * 4;
    uint8_t* dst = out.data() + size_t(y) * size_t(pw) * 4;
    std::memcpy(dst, src, 4);
    std::memcpy(dst + 4, src, size_t(w) * 4);
    std::memcpy(dst + size_t(pw - 1) * 4, src + size_t(w - 1) * 4, 4);
  }
  return out;
}

// Capacity for `count` rooms, grown by doubling.
void KeepRoom(std::vector<AtlasRoom>& rooms, size_t count) {
  if (rooms.capacity() < count) rooms.reserve(std::max(count, 2 * rooms.capacity()));
}

AtlasPage* PageOf(GraphicsState& g, int texture) {
  for (AtlasPage& p : g.atlasPages)
    if (p.texture == texture) return &p;
  return nullptr;
}

AtlasRoom* SlotOf(AtlasPage& page, const AtlasSlot& slot) {
  for (AtlasRoom& r : page.used)
    if (r.x == slot.x - ATLAS_BORDER && r.y == slot.y - ATLAS_BORDER) return &r;
  return nullptr;
}

AtlasPage* NewPage(GraphicsState& g) {
  const int texture = g.backend->CreateTexture(ATLAS_PAGE_SIDE, ATLAS_PAGE_SIDE, nullptr, true);
  if (texture < 0) return nullptr;
  g.textures[texture] = TextureInfo{ATLAS_PAGE_SIDE, ATLAS_PAGE_SIDE, true, false, 1};  // the page's own
  return &g.atlasPages.emplace_back(AtlasPage{texture});
}

// Empties a page whose last slot went; deletes it when enough emptied pages are kept already.
void EmptyPage(GraphicsState& g, AtlasPage& page) {
  page = AtlasPage{page.texture};
  const auto empty = std::count_if(g.atlasPages.begin(), g.atlasPages.end(),
                                   [](const AtlasPage& p) { return p.used.empty(); });
  if (empty <= ATLAS_KEPT_EMPTY_PAGES) return;
  const int texture = page.texture;
  DropTextureReference(g, texture);
  std::erase_if(g.atlasPages, [texture](const AtlasPage& p) { return p.texture == texture; });
}

}  // namespace

bool AtlasTakes(const GraphicsState& g, int width, int height) {
  return !g.recording && width > 0 && height > 0 && width <= ATLAS_MAX_WIDTH && height <= ATLAS_MAX_HEIGHT;
}

bool AtlasPlace(GraphicsState& g, int width, int height, const uint8_t* rgba, ImageInfo* out) {
  const int pw = width + 2 * ATLAS_BORDER, ph = height + 2 * ATLAS_BORDER;
  int x = 0, y = 0;
  AtlasPage* page = nullptr;
  for (AtlasPage& p : g.atlasPages)
    if (!page && FindFreedRoom(p, pw, ph, &x, &y)) page = &p;
  for (AtlasPage& p : g.atlasPages)
    if (!page && FindShelfRoom(p, pw, ph, &x, &y)) page = &p;
  if (!page) {
    page = NewPage(g);
    if (!page || !FindShelfRoom(*page, pw, ph, &x, &y)) return false;
  }
  const std::vector<uint8_t> bordered = Bordered(rgba, width, height);
  // Room for the slot and, for every slot in use, for the room its release gives back: a release, which the
  // end of a run that has no memory left makes too, never allocates.
  KeepRoom(page->used, page->used.size() + 1);
  KeepRoom(page->free, page->free.size() + page->used.size() + 1);
  g.backend->UpdateTexture({page->texture, x, y, pw, ph}, bordered.data());
  g.textures[page->texture].refs++;
  page->used.push_back({x, y, pw, ph, 1});
  *out = ImageInfo{page->texture, x + ATLAS_BORDER, y + ATLAS_BORDER, width, height};
  out->slot = AtlasSlot{x + ATLAS_BORDER, y + ATLAS_BORDER, width, height};
  return true;
}

void AtlasRetain(GraphicsState& g, const ImageInfo& image) {
  AtlasPage* page = image.slot.width > 0 ? PageOf(g, image.texture) : nullptr;
  if (AtlasRoom* slot = page ? SlotOf(*page, image.slot) : nullptr) slot->refs++;
}

void AtlasRelease(GraphicsState& g, const ImageInfo& image) {
  AtlasPage* page = image.slot.width > 0 ? PageOf(g, image.texture) : nullptr;
  AtlasRoom* slot = page ? SlotOf(*page, image.slot) : nullptr;
  if (!slot || --slot->refs > 0) return;
  page->free.push_back({slot->x, slot->y, slot->width, slot->height, 0});  // within its room: see AtlasPlace
  page->used.erase(page->used.begin() + (slot - page->used.data()));
  if (page->used.empty()) EmptyPage(g, *page);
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
