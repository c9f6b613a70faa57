#pragma once
// Atlas pages: small images (tilesets, character sheets, icons, small pictures) share large page textures,
// each in a rectangle framed by a one-pixel border that repeats its edge pixels, so that draws from many
// images batch into a few draw calls and smoothed sampling never reaches a neighbour. Internal to the
// graphics layer.

#include <cstdint>

#include "platform/graphics/internal/graphics_state.h"

namespace platform::graphics {

constexpr int ATLAS_PAGE_SIDE = 2048;
constexpr int ATLAS_BORDER = 1;
constexpr int ATLAS_MAX_WIDTH = 1024;  // wider or taller images keep a texture of their own
constexpr int ATLAS_MAX_HEIGHT = ATLAS_PAGE_SIDE - 2 * ATLAS_BORDER;

// Whether an image of that size goes onto an atlas page.
bool AtlasTakes(const GraphicsState& g, int width, int height);
// Places the pixels (rgba, may be null for transparent black) on a page: in freed room of a page when some
// fits, else on a page's shelves, else on a new page. `out` gets the page texture, the rectangle and the
// slot. The page texture's reference count is raised (a page holds one reference of its own). False when no
// page can be made.
bool AtlasPlace(GraphicsState& g, int width, int height, const uint8_t* rgba, ImageInfo* out);
// An image or view of an atlas slot was made (Retain) or deleted (Release); the last release frees the slot's
// room for reuse. A page whose last slot goes is emptied and kept for the next images; of the emptied pages
// at most ATLAS_KEPT_EMPTY_PAGES stay (16 MiB of texture each), the others are deleted. Nothing for an image
// of a texture of its own.
constexpr int ATLAS_KEPT_EMPTY_PAGES = 1;
void AtlasRetain(GraphicsState& g, const ImageInfo& image);
void AtlasRelease(GraphicsState& g, const ImageInfo& image);
// Repeats the edge pixels of the image's atlas slot into its border after its pixels changed; nothing for
// an image of a texture of its own.
void AtlasRefreshBorder(GraphicsState& g, const ImageInfo& image);

}  // namespace platform::graphics
