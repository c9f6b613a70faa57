#include "platform/graphics/image_quads.h"

#include "platform/graphics/internal/graphics_state.h"
#include "platform/graphics/internal/quad_emit.h"

namespace platform {

int DrawImageQuads(int image, const ImageQuad* quads, int count, bool transparent) {
  return DrawImageQuadsTinted(image, quads, count, transparent, 0xFFFFFF);
}

int DrawImageQuadsTinted(int image, const ImageQuad* quads, int count, bool transparent, uint32_t tint) {
  graphics::Record("DrawImageQuads", image, {double(count), double(transparent)});
  graphics::GraphicsState* g = graphics::Gfx();
  const graphics::ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  const graphics::TextureInfo* tex = info ? graphics::TextureOf(*g, *info) : nullptr;
  if (!tex) return 0;
  if (count <= 0) return 1;
  const DrawState& d = g->draw;
  const uint8_t r = uint8_t(((tint >> 16) & 0xFF) * d.red / 255), gr = uint8_t(((tint >> 8) & 0xFF) * d.green / 255);
  const uint8_t b = uint8_t((tint & 0xFF) * d.blue / 255), a = uint8_t(d.blendParam);
  const uint8_t opaque = transparent ? 0 : 255;
  const float su = 1.0f / float(tex->width), sv = 1.0f / float(tex->height);
  const graphics::DrawKey key = graphics::CurrentKey(*g, info->texture);
  graphics::Vertex* out = g->backend->QuadStorage(key, count);
  for (int i = 0; i < count; ++i) {
    const ImageQuad& q = quads[i];
    const float u0 = (float(info->x) + q.srcX) * su, u1 = (float(info->x) + q.srcX + q.srcWidth) * su;
    const float v0 = (float(info->y) + q.srcY) * sv, v1 = (float(info->y) + q.srcY + q.srcHeight) * sv;
    const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) {
      *out++ = graphics::Vertex{q.x[k], q.y[k], u[k], v[k], r, gr, b, a, opaque, 0, 0, 0, 0, 0};
    }
  }
  return 1;
}

}  // namespace platform
