#pragma once
// Turns draws into triangles for the backend with the current draw state. Internal to the graphics layer.

#include <cstdint>

#include "platform/graphics/internal/graphics_state.h"

namespace platform::graphics {

// Corners in the order top left, top right, bottom left, bottom right.
struct Corners {
  float x[4], y[4];
};

// Draws the source rectangle (in the image's pixels) of an image onto the corners as two triangles that share
// the diagonal from corner 2 to corner 3. `rule` (may be null) carries the rule blend: its key fields and the
// rule image's handle. False for a bad handle.
struct RuleBlend {
  int image;
  float border, range;
};
bool EmitImageQuad(GraphicsState& g, int image, const Corners& c, float srcX, float srcY, float srcW,
                   float srcH, bool transparent, const RuleBlend* rule = nullptr);

// Solid triangles (x, y pairs, three a triangle) in a colour 0xRRGGBB with the draw brightness.
void EmitSolidTriangles(GraphicsState& g, const float* xy, int vertexCount, uint32_t color);

// The draw key of the current state for a texture; `glyphs` for two-tone glyph quads.
DrawKey CurrentKey(const GraphicsState& g, int texture, bool glyphs = false);
// The alpha (blend parameter; 255 without blending) and the additive mark (pad0) of the current state's
// vertices.
uint8_t VertexAlpha(const DrawState& d);
uint8_t AdditiveMark(const DrawState& d);

}  // namespace platform::graphics
