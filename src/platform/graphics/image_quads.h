#pragma once
// Many parts of one image in one call (glyphs of a text from an atlas page): each source rectangle onto its
// four corners, as DrawFourCorner draws a whole image, with the current draw state.

#include <cstdint>

namespace platform {

struct ImageQuad {
  float x[4], y[4];  // corners: top left, top right, bottom left, bottom right
  float srcX, srcY, srcWidth, srcHeight;  // in the image's pixels
};

// Returns 1, or 0 for a bad handle (nothing drawn).
int DrawImageQuads(int image, const ImageQuad* quads, int count, bool transparent);
// The same with every quad's colour multiplied by `tint` (0xRRGGBB) as well as by the draw brightness.
int DrawImageQuadsTinted(int image, const ImageQuad* quads, int count, bool transparent, uint32_t tint);

// A glyph with an edge as one quad: the body (the quad's source rectangle, its alpha the coverage) in `color`
// over the edge image of the same size at (edgeX, edgeY) of the same image in `edgeColor`.
struct GlyphQuad {
  ImageQuad quad;
  float edgeX, edgeY;
};
int DrawGlyphQuads(int image, const GlyphQuad* quads, int count, uint32_t color, uint32_t edgeColor);

}  // namespace platform
