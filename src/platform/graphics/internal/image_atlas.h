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
// Places the pixels (rgba, may be null for transparent black) on a page: `out` gets the page texture, the
// rectangle and the slot. The page's reference count is raised. False when no page can be made.
bool AtlasPlace(GraphicsState& g, int width, int height, const uint8_t* rgba, ImageInfo* out);
// Repeats the edge pixels of the image's atlas slot into its border after its pixels changed; nothing for
// an image of a texture of its own.
void AtlasRefreshBorder(GraphicsState& g, const ImageInfo& image);

}  // namespace platform::graphics
