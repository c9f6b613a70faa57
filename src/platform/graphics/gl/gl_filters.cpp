// Filters of the OpenGL backend: each pass renders the image's rectangle through the filter program into a
// scratch texture, and the result is copied back over the rectangle.
#include <algorithm>

#include "platform/gl/gl_api.h"
#include "platform/graphics/gl/gl_backend.h"

namespace platform::graphics {

using namespace platform::gl;

// Scratch textures are kept between filters and replaced only when either side is too small. After
// a 300 by 20 request the texture is 300 by 64; 200 by 60 then reuses it, while 100 by 100
// replaces it. It may therefore be larger than the rectangle, and what lies outside the rectangle
// is stale.
bool GlBackend::Scratch(int index, int width, int height, GlTexture** out) {
  GlTexture& s = scratch_[index];
  if (s.texture && (s.width < width || s.height < height)) DestroyGlTexture(state_, s);
  if (!s.texture &&
      !CreateGlTexture(state_, std::max(width, 64), std::max(height, 64), nullptr, true, false, &s))
    return false;
  *out = &s;
  return true;
}

// Draws from.width by from.height pixels into the lower corner (0, 0) of the target. The shader
// adds the origin to gl_FragCoord: with a source at (40, 10), output pixel (3, 2) reads (43, 12).
void GlBackend::FilterPass(int kind, const PassSource& from, GlTexture& into, const float params[4], int dirX,
                           int dirY, float sigma, int radius) {
  GLuint fbo = FramebufferOf(into);
  if (!fbo) return;
  state_.BindDrawFramebuffer(fbo);
  state_.Viewport(from.width, from.height);
  // No blending and alpha writes on, so old scratch pixels are replaced in all four channels.
  state_.Blend(BlendState{});
  state_.WriteAlpha(true);
  state_.UseProgram(filter_.id);
  glUniform2f(filter_.targetSize, float(from.width), float(from.height));
  glUniform1i(filter_.kind, kind);
  glUniform2i(filter_.origin, from.x, from.y);
  glUniform2i(filter_.size, from.width, from.height);
  glUniform4f(filter_.params, params[0], params[1], params[2], params[3]);
  glUniform2i(filter_.direction, dirX, dirY);
  glUniform1f(filter_.sigma, sigma);
  glUniform1i(filter_.radius, radius);
  state_.BindTexture(0, from.texture->texture);
  state_.BindSampler(0, samplers_[0]);
  const float w = float(from.width), h = float(from.height);
  auto v = [](float x, float y) { return Vertex{x, y, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}; };
  // Two triangles in pixel coordinates; the filter shader ignores the other vertex fields.
  const Vertex quad[6] = {v(0, 0), v(w, 0), v(0, h), v(w, 0), v(w, h), v(0, h)};
  batch_.DrawNow(state_, quad, 6);
}

// Pending draws are flushed first because they may still have to land in the texture that is read
// here.
void GlBackend::Filter(const TextureRect& r, const FilterParams& p) {
  Flush();
  GlTexture* t = Find(r.texture);
  GlTexture *a = nullptr, *b = nullptr;
  if (!t || !Scratch(0, r.width, r.height, &a)) return;
  const PassSource source{t, r.x, r.y, r.width, r.height};
  GlTexture* result = a;
  switch (p.kind) {
    case FilterKind::HSB: {
      const float params[4] = {float(p.p[0]), float(p.p[1]), float(p.p[2]), float(p.p[3])};
      FilterPass(FILTER_HSB, source, *a, params, 0, 0, 0, 0);
      break;
    }
    case FilterKind::GAUSS: {
      if (!Scratch(1, r.width, r.height, &b)) return;
      const float none[4] = {0, 0, 0, 0};
      // For p[0] = 5 and p[1] = 150 the radius is 2 (five taps) and sigma is 1.5.
      const float sigma = float(p.p[1]) / 100.0f;
      const int radius = p.p[0] / 2;
      FilterPass(FILTER_GAUSS, source, *a, none, 1, 0, sigma, radius);
      // The vertical pass reads the horizontal result from origin 0, 0 and needs a second scratch
      // texture, as a pass cannot read the texture it draws into.
      FilterPass(FILTER_GAUSS, PassSource{a, 0, 0, r.width, r.height}, *b, none, 0, 1, sigma, radius);
      result = b;
      break;
    }
    case FilterKind::INVERT: {
      const float none[4] = {0, 0, 0, 0};
      FilterPass(FILTER_INVERT, source, *a, none, 0, 0, 0, 0);
      break;
    }
    case FilterKind::LEVELS: {
      // The gamma, p[2], travels in the sigma argument because the four params are taken.
      const float params[4] = {float(p.p[0]), float(p.p[1]), float(p.p[3]), float(p.p[4])};
      FilterPass(FILTER_LEVELS, source, *a, params, 0, 0, float(p.p[2]), 0);
      break;
    }
  }
  Blit(*result, 0, 0, r.width, r.height, *t, r.x, r.y);
}

}  // namespace platform::graphics
