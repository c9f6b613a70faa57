/*
 * Turns image rectangles and solid triangles into vertices for the backend. The draw state is
 * split in two: texture, blend mode, sampling and mask use go into a DrawKey, while brightness,
 * blend parameter and the additive mark travel in each vertex. Image quads are written straight
 * into storage the backend lends; solid triangles are gathered in a kept buffer and passed on.
 */
#include "platform/graphics/internal/quad_emit.h"

#include <vector>

#include "platform/graphics/blend.h"
#include "platform/never_destroyed.h"

namespace platform::graphics {
namespace {

// The brightness (rgb) and blend parameter (a) every vertex carries.
void StateColour(const DrawState& d, uint32_t color, uint8_t rgba[4]) {
  // The colour is read as 0xRRGGBB and scaled in integers: a component of 200 at brightness 128
  // gives 200 * 128 / 255 = 100.
  rgba[0] = uint8_t(((color >> 16) & 255) * d.red / 255);
  rgba[1] = uint8_t(((color >> 8) & 255) * d.green / 255);
  rgba[2] = uint8_t((color & 255) * d.blue / 255);
  rgba[3] = VertexAlpha(d);
}

Vertex MakeVertex(float x, float y, float u, float v, const uint8_t rgba[4], bool opaque, uint8_t additive) {
  return Vertex{x,        y, u, v, rgba[0], rgba[1], rgba[2], rgba[3], uint8_t(opaque ? 255 : 0),
                additive, 0, 0, 0, 0};
}

bool TargetHasAlpha(const GraphicsState& g) {
  const int target = TargetTexture(g);
  if (target == g.backBuffer) return false;
  auto it = g.textures.find(target);
  // A target that is not in the texture table counts as having alpha, which keeps BLEND_NONE out
  // of the shared state.
  return it == g.textures.end() || it->second.alpha;
}

// Whether the current blend mode draws through the shared blend state.
bool Shared(const GraphicsState& g, bool glyphs) {
  switch (g.draw.blendMode) {
    case BLEND_ALPHA:
      return true;
    case BLEND_ADD:
      return !glyphs;  // a glyph's pad bytes hold its edge colour, not the additive mark
    case BLEND_NONE:
      return !TargetHasAlpha(g);  // on a screen with alpha the pixels are copied as they are
    default:
      return false;
  }
}

}  // namespace

// BLEND_NONE ignores the blend parameter: under the shared state only a full 255 here sets it
// apart from BLEND_ALPHA.
uint8_t VertexAlpha(const DrawState& d) { return uint8_t(d.blendMode == BLEND_NONE ? 255 : d.blendParam); }
uint8_t AdditiveMark(const DrawState& d) { return d.blendMode == BLEND_ADD ? 255 : 0; }

DrawKey CurrentKey(const GraphicsState& g, int texture, bool glyphs) {
  DrawKey key;
  key.texture = texture;
  // Modes that share a state get the same key, so their differences must come from the vertices,
  // through VertexAlpha and AdditiveMark.
  key.blendMode = Shared(g, glyphs) ? BLEND_SHARED : g.draw.blendMode;
  key.bilinear = g.draw.sampling != SAMPLING_NEAREST;
  key.useMask = g.draw.useMask && g.maskExists;
  return key;
}

bool EmitImageQuad(GraphicsState& g, int image, const Corners& c, float srcX, float srcY, float srcW,
                   float srcH, bool transparent, const RuleBlend* rule) {
  // Both lookups, image and rule, come before QuadStorage, so a false return has taken no quad
  // from the backend.
  const ImageInfo* info = FindImage(g, image);
  const TextureInfo* tex = info ? TextureOf(g, *info) : nullptr;
  if (!tex) return false;
  DrawKey key = CurrentKey(g, info->texture);
  float ru[4] = {0, 1, 0, 1}, rv[4] = {0, 0, 1, 1};
  if (rule) {
    const ImageInfo* r = FindImage(g, rule->image);
    const TextureInfo* rt = r ? TextureOf(g, *r) : nullptr;
    if (!rt) return false;
    key.ruleTexture = r->texture;
    key.ruleBorder = rule->border;
    key.ruleRange = rule->range;
    // Maps the 0 to 1 corners onto the rule image's place in its texture. With x 64 and width 128
    // in a texture 256 wide, 0 becomes 0.25 and 1 becomes 0.75. The whole rule image spans the
    // quad, whatever source rectangle is drawn.
    for (int i = 0; i < 4; ++i) {
      ru[i] = (r->x + ru[i] * r->width) / rt->width;
      rv[i] = (r->y + rv[i] * r->height) / rt->height;
    }
  }
  const float u0 = (info->x + srcX) / tex->width, u1 = (info->x + srcX + srcW) / tex->width;
  const float v0 = (info->y + srcY) / tex->height, v1 = (info->y + srcY + srcH) / tex->height;
  // Corners run top left, top right, bottom left, bottom right in source terms; c and the rule
  // coordinates must follow the same order.
  const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
  uint8_t rgba[4];
  StateColour(g.draw, 0xFFFFFF, rgba);
  Vertex* corner = g.backend->QuadStorage(key, 1);
  for (int i = 0; i < 4; ++i) {
    corner[i] = MakeVertex(c.x[i], c.y[i], u[i], v[i], rgba, !transparent, AdditiveMark(g.draw));
    corner[i].ruleU = ru[i];
    corner[i].ruleV = rv[i];
  }
  return true;
}

void EmitSolidTriangles(GraphicsState& g, const float* xy, int vertexCount, uint32_t color) {
  if (vertexCount <= 0) return;
  uint8_t rgba[4];
  StateColour(g.draw, color, rgba);
  static NeverDestroyed<std::vector<Vertex>> kept;  // drawing may outlast the exit handlers
  std::vector<Vertex>& scratch = kept.Get();
  // Clearing keeps the capacity, so later calls seldom allocate.
  scratch.clear();
  for (int i = 0; i < vertexCount; ++i)
    scratch.push_back(MakeVertex(xy[i * 2], xy[i * 2 + 1], 0.5f, 0.5f, rgba, true, AdditiveMark(g.draw)));
  g.backend->DrawTriangles(CurrentKey(g, g.backend->WhiteTexture()), scratch.data(), vertexCount);
}

}  // namespace platform::graphics
