/*
 * Turns lists of source rectangles into textured quads written straight into the backend's batch
 * storage. The entry points record the call and meet in EmitQuads, which resolves the handle,
 * works out colours, alpha and draw key once from the current draw state, and then fills four
 * vertices for each quad. Only corner positions and texture coordinates differ between the quads
 * of a call.
 */
#include "platform/graphics/image_quads.h"

#include "platform/graphics/internal/graphics_state.h"
#include "platform/graphics/internal/quad_emit.h"

namespace platform {
namespace {

// The colour times the draw brightness, one channel.
uint8_t Channel(uint32_t color, int shift, int brightness) { return uint8_t(((color >> shift) & 0xFF) * brightness / 255); }

// Writes the quads (or, with `glyphs`, the two-tone glyph quads) into the batch.
int EmitQuads(int image, const ImageQuad* quads, const GlyphQuad* glyphs, int count, bool transparent,
              uint32_t tint, uint32_t edgeTint) {
  graphics::GraphicsState* g = graphics::Gfx();
  const graphics::ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  const graphics::TextureInfo* tex = info ? graphics::TextureOf(*g, *info) : nullptr;
  if (!tex) return 0;
  // An empty list counts as success, but only after the handle has proved good.
  if (count <= 0) return 1;
  const DrawState& d = g->draw;
  // A tint channel of 128 at brightness 128 gives 128 * 128 / 255 = 64.
  const uint8_t r = Channel(tint, 16, d.red), gr = Channel(tint, 8, d.green), b = Channel(tint, 0, d.blue);
  // A glyph's pad bytes hold its edge colour; other quads carry the additive mark in the first.
  const uint8_t er = glyphs ? Channel(edgeTint, 16, d.red) : graphics::AdditiveMark(d);
  const uint8_t eg = Channel(edgeTint, 8, d.green), eb = Channel(edgeTint, 0, d.blue);
  const uint8_t a = graphics::VertexAlpha(d);
  const uint8_t opaque = glyphs ? 128 : transparent ? 0 : 255;
  const float su = 1.0f / float(tex->width), sv = 1.0f / float(tex->height);
  const graphics::DrawKey key = graphics::CurrentKey(*g, info->texture, glyphs != nullptr);
  // The storage holds 4 * count vertices and must be filled before the next backend call, so the
  // loop makes none.
  graphics::Vertex* out = g->backend->QuadStorage(key, count);
  for (int i = 0; i < count; ++i) {
    const ImageQuad& q = glyphs ? glyphs[i].quad : quads[i];
    // In a texture 256 wide, an image at column 64 with srcX 8 and srcWidth 16 spans u from 72 /
    // 256 to 88 / 256.
    const float u0 = (float(info->x) + q.srcX) * su, u1 = (float(info->x) + q.srcX + q.srcWidth) * su;
    const float v0 = (float(info->y) + q.srcY) * sv, v1 = (float(info->y) + q.srcY + q.srcHeight) * sv;
    const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
    float eu[4] = {0, 0, 0, 0}, ev[4] = {0, 0, 0, 0};
    if (glyphs) {
      // The edge rectangle has only a corner of its own; its size is the body's.
      const float x0 = (float(info->x) + glyphs[i].edgeX) * su, y0 = (float(info->y) + glyphs[i].edgeY) * sv;
      const float x1 = x0 + q.srcWidth * su, y1 = y0 + q.srcHeight * sv;
      eu[0] = eu[2] = x0, eu[1] = eu[3] = x1, ev[0] = ev[1] = y0, ev[2] = ev[3] = y1;
    }
    for (int k = 0; k < 4; ++k) {
      *out++ = graphics::Vertex{q.x[k], q.y[k], u[k], v[k], r, gr, b, a, opaque, er, eg, eb, eu[k], ev[k]};
    }
  }
  return 1;
}

}  // namespace

int DrawImageQuads(int image, const ImageQuad* quads, int count, bool transparent) {
  return DrawImageQuadsTinted(image, quads, count, transparent, 0xFFFFFF);
}

int DrawImageQuadsTinted(int image, const ImageQuad* quads, int count, bool transparent, uint32_t tint) {
  // Untinted draws arrive here too, so both are recorded once under the same name, without the
  // tint.
  graphics::Record("DrawImageQuads", image, {double(count), double(transparent)});
  return EmitQuads(image, quads, nullptr, count, transparent, tint, 0);
}

int DrawGlyphQuads(int image, const GlyphQuad* quads, int count, uint32_t color, uint32_t edgeColor) {
  graphics::Record("DrawGlyphQuads", image, {double(count)});
  return EmitQuads(image, nullptr, quads, count, true, color, edgeColor);
}

}  // namespace platform
