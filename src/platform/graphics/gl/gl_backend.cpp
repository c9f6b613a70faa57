/*
 * Draws quads and triangles with OpenGL, gathering them in one batch for as long as their DrawKey
 * and kind stay the same. Flush binds the target, applies the key's blend, uniforms and textures,
 * and submits the batch. Methods that change or read textures, the target or the mask flush first,
 * so earlier draws see the state they were made under. Init must succeed before use, which
 * MakeGlBackend takes care of, and a GL context must be current throughout.
 */
#include "platform/graphics/gl/gl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/display/screen_fit.h"
#include "platform/gl/gl_api.h"
#include "platform/graphics/blend.h"
#include "platform/internal/main_window.h"
#include "platform/log.h"

namespace platform::graphics {
namespace {

using namespace platform::gl;

// Blend function and shader output of each blend mode (see README.md for the formulas).
BlendState BlendFor(int mode, bool targetAlpha, int* output) {
  // targetAlpha matters only to BLEND_NONE. Modes not listed fall to plain alpha blending, with
  // the output left at OUTPUT_NORMAL.
  BlendState b;
  b.enabled = true;
  *output = OUTPUT_NORMAL;
  // Colour is weighted by source alpha, but alpha itself has source factor one, so coverage adds
  // up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  auto straight = [&b] {
    b.srcRgb = GL_SRC_ALPHA;
    b.dstRgb = GL_ONE_MINUS_SRC_ALPHA;
    b.srcAlpha = GL_ONE;
    b.dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
  };
  // Zero times the source plus one times the target: the target's alpha stays as it was while the
  // colours change.
  auto keepDestAlpha = [&b] {
    b.srcAlpha = GL_ZERO;
    b.dstAlpha = GL_ONE;
  };
  switch (mode) {
    case BLEND_SHARED:
      *output = OUTPUT_SHARED;
      // The source colour is added unweighted, so it must already carry its alpha by the time it
      // is blended.
      b.srcRgb = b.srcAlpha = GL_ONE;
      b.dstRgb = b.dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
      break;
    case BLEND_NONE:
      *output = OUTPUT_COPY;
      b.enabled = !targetAlpha;  // a screen with alpha takes the pixels as they are
      straight();
      break;
    case BLEND_ADD:
      b.srcRgb = GL_SRC_ALPHA;
      b.dstRgb = GL_ONE;
      keepDestAlpha();
      break;
    case BLEND_SUBTRACT:
      // Reverse subtract computes target minus source; the plain subtract equation would take the
      // target from the source.
      b.equationRgb = GL_FUNC_REVERSE_SUBTRACT;
      b.srcRgb = GL_SRC_ALPHA;
      b.dstRgb = GL_ONE;
      keepDestAlpha();
      break;
    case BLEND_INVERT:
      *output = OUTPUT_INVERT;
      straight();
      break;
    case BLEND_MULTIPLY:
      *output = OUTPUT_MULTIPLY;
      // The source term drops out and the target colour is multiplied by the shader's output.
      b.srcRgb = GL_ZERO;
      b.dstRgb = GL_SRC_COLOR;
      keepDestAlpha();
      break;
    default:  // alpha
      straight();
      break;
  }
  return b;
}

}  // namespace

bool GlBackend::Init(std::string* error) {
  if (!BuildQuadProgram(&quad_, error) || !BuildFilterProgram(&filter_, error)) return false;
  glUseProgram(0);
  if (!batch_.Init()) {
    *error = "cannot make the vertex buffer";
    return false;
  }
  glGenSamplers(2, samplers_);
  for (int i = 0; i < 2; ++i) {
    // Index 0 is nearest and index 1 linear, so a bilinear flag picks its sampler directly.
    const GLint filter = i ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = CreateTexture(1, 1, white, true);
  if (white_ < 0) {
    *error = "cannot make a texture";
    return false;
  }
  return true;
}

GlBackend::~GlBackend() {
  // Init may have stopped halfway, so the samplers and programs are deleted only if they were
  // made.
  for (auto& [id, t] : textures_) DestroyGlTexture(state_, t);
  DestroyGlTexture(state_, mask_);
  for (GlTexture& t : scratch_) DestroyGlTexture(state_, t);
  batch_.Destroy();
  if (samplers_[0]) glDeleteSamplers(2, samplers_);
  if (quad_.id) glDeleteProgram(quad_.id);
  if (filter_.id) glDeleteProgram(filter_.id);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The pointer leads into textures_ and must not be used after that texture is deleted. Unknown
// ids, such as the -1 of no target, give null.
GlTexture* GlBackend::Find(int texture) {
  auto it = textures_.find(texture);
  return it == textures_.end() ? nullptr : &it->second;
}

int GlBackend::CreateTexture(int width, int height, const uint8_t* rgba, bool alpha) {
  Flush();
  GlTexture t;
  if (!CreateGlTexture(state_, width, height, rgba, alpha, false, &t)) return -1;
  const int id = nextTexture_++;
  // The texture must be in the map before Clear, which looks it up by id. Without pixels its
  // contents would be undefined, so it is cleared to black, transparent if it has alpha.
  textures_[id] = t;
  if (!rgba) Clear(id, 0, 0, 0);
  return id;
}

void GlBackend::UpdateTexture(const TextureRect& r, const uint8_t* rgba) {
  // Batched draws may still sample the old pixels, so they go out before the upload.
  Flush();
  if (GlTexture* t = Find(r.texture)) UploadGlTexture(state_, *t, r.x, r.y, r.width, r.height, rgba);
}

void GlBackend::DeleteTexture(int texture) {
  // Queued draws may use this texture as image, rule or target, so they are submitted while it
  // still exists.
  Flush();
  GlTexture* t = Find(texture);
  if (!t) return;
  DestroyGlTexture(state_, *t);
  textures_.erase(texture);
  // With no target set, later draws are dropped at Flush until SetTarget names a texture.
  if (target_ == texture) target_ = -1;
}

bool GlBackend::ReadTexture(const TextureRect& r, uint8_t* rgba) {
  Flush();
  GlTexture* t = Find(r.texture);
  return t && ReadGlTexture(*t, r.x, r.y, r.width, r.height, rgba);
}

void GlBackend::SetTarget(int texture) {
  if (texture == target_) return;
  // The target is not part of the DrawKey, so the batch has to go to the old one before the
  // switch. Setting the same target again keeps the batch open.
  Flush();
  target_ = texture;
}

bool GlBackend::BindTarget(GlTexture& t) {
  GLuint fbo = FramebufferOf(t);
  if (!fbo) return false;
  state_.BindDrawFramebuffer(fbo);
  state_.Viewport(t.width, t.height);
  return true;
}

void GlBackend::Clear(int texture, float red, float green, float blue) {
  Flush();
  GlTexture* t = Find(texture);
  if (!t || !BindTarget(*t)) return;
  // glClear obeys the colour mask, so alpha writes must be on or the old alpha would survive.
  state_.WriteAlpha(true);
  glClearColor(red, green, blue, t->alpha ? 0.0f : 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlBackend::Batch(const DrawKey& key, bool quads) {
  // Quads and triangles need separate batches even under the same key, as quads take four vertices
  // each and triangles three.
  if (batch_.Holds(key, quads)) return;
  Flush();
  batch_.Start(key, quads);
}

void GlBackend::DrawTriangles(const DrawKey& key, const Vertex* vertices, int count) {
  Batch(key, false);
  std::copy_n(vertices, count, batch_.Reserve(count));
}

// The caller must fill all quadCount * 4 vertices before its next call to the backend, which may
// submit the batch.
Vertex* GlBackend::QuadStorage(const DrawKey& key, int quadCount) {
  Batch(key, true);
  return batch_.Reserve(quadCount * 4);
}

void GlBackend::SetQuadUniforms(float targetW, float targetH, int output, int useMask, int ruleOn, float border,
                                float range) {
  // glUniform calls act on the program in use, so this comes first. Uniform values stay with their
  // program, so the last ones can be compared to skip uploads; this holds only while every change
  // to them goes through here.
  state_.UseProgram(quad_.id);
  if (targetW != lastTargetW_ || targetH != lastTargetH_) glUniform2f(quad_.targetSize, targetW, targetH);
  if (output != lastOutput_) glUniform1i(quad_.output, output);
  if (useMask != lastUseMask_) glUniform1i(quad_.useMask, useMask);
  if (ruleOn != lastRuleOn_) glUniform1i(quad_.ruleOn, ruleOn);
  if (border != lastBorder_) glUniform1f(quad_.border, border);
  if (range != lastRange_) glUniform1f(quad_.range, range);
  lastTargetW_ = targetW;
  lastTargetH_ = targetH;
  lastOutput_ = output;
  lastUseMask_ = useMask;
  lastRuleOn_ = ruleOn;
  lastBorder_ = border;
  lastRange_ = range;
}

void GlBackend::ApplyKey(const DrawKey& key, const GlTexture& target) {
  int output = OUTPUT_NORMAL;
  state_.Blend(BlendFor(key.blendMode, target.alpha, &output));
  state_.WriteAlpha(target.alpha);
  // The mask applies only if the draw asks for it and one is set. In the same way, an unknown rule
  // texture turns the rule off.
  const bool useMask = key.useMask && mask_.texture;
  GlTexture* rule = key.ruleTexture >= 0 ? Find(key.ruleTexture) : nullptr;
  SetQuadUniforms(float(target.width), float(target.height), output, useMask, rule != nullptr, key.ruleBorder,
                  key.ruleRange);
  GlTexture* image = Find(key.texture);
  // Texture unit 0 holds the image, 1 the mask and 2 the rule.
  state_.BindTexture(0, image ? image->texture : 0);
  state_.BindSampler(0, samplers_[key.bilinear]);
  if (useMask) state_.BindTexture(1, mask_.texture);
  if (rule) {
    state_.BindTexture(2, rule->texture);
    state_.BindSampler(2, samplers_[key.bilinear]);
  }
}

void GlBackend::Flush() {
  if (batch_.Empty()) return;
  GlTexture* target = Find(target_);
  if (!target || !BindTarget(*target)) {
    // Without a usable target the draws are dropped by starting a fresh batch; otherwise they
    // would wait and land in a later target.
    batch_.Start(DrawKey{}, false);
    return;
  }
  ApplyKey(batch_.Key(), *target);
  batch_.Submit(state_);
}

void GlBackend::Blit(GlTexture& from, int fromX, int fromY, int width, int height, GlTexture& to, int toX,
                     int toY) {
  GLuint src = FramebufferOf(from), dst = FramebufferOf(to);
  if (!src || !dst) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
  state_.BindDrawFramebuffer(dst);
  state_.WriteAlpha(true);
  glBlitFramebuffer(fromX, fromY, fromX + width, fromY + height, toX, toY, toX + width, toY + height,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlBackend::Copy(const TextureRect& from, int toTexture, int toX, int toY) {
  // Draws still queued for the source have to be in it before it is copied, and those for the
  // destination must not land on top of the copy.
  Flush();
  GlTexture* src = Find(from.texture);
  GlTexture* dst = Find(toTexture);
  if (!src || !dst) return;
  if (src == dst) {  // overlapping copies go through a scratch texture
    GlTexture* scratch = nullptr;
    if (!Scratch(0, from.width, from.height, &scratch)) return;
    Blit(*src, from.x, from.y, from.width, from.height, *scratch, 0, 0);
    Blit(*scratch, 0, 0, from.width, from.height, *dst, toX, toY);
    return;
  }
  Blit(*src, from.x, from.y, from.width, from.height, *dst, toX, toY);
}

void GlBackend::SetMask(const uint8_t* values, int width, int height) {
  Flush();
  // Null removes the mask, and later draws go unmasked.
  if (!values) {
    DestroyGlTexture(state_, mask_);
    return;
  }
  std::vector<uint8_t> bytes(values, values + size_t(width) * height);
  // Any non-zero value becomes 255, so a mask of zeros and ones reads as fully off or fully on in
  // the shader.
  for (uint8_t& b : bytes) b = b ? 255 : 0;
  // A mask of another size is destroyed, which also leads to the create branch below; one of the
  // same size is overwritten in place.
  if (mask_.texture && (mask_.width != width || mask_.height != height)) DestroyGlTexture(state_, mask_);
  if (!mask_.texture) CreateGlTexture(state_, width, height, bytes.data(), false, true, &mask_);
  else UploadGlTexture(state_, mask_, 0, 0, width, height, bytes.data());
}

void GlBackend::Present(int texture, bool bilinear) {
  Flush();
  SDL_Window* window = platform::internal::MainSdlWindow();
  GlTexture* t = Find(texture);
  if (!window || !t) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  // Framebuffer 0 is the window. It stays bound afterwards, which is fine because Flush and Clear
  // bind their own target again.
  state_.BindDrawFramebuffer(0);
  state_.Viewport(w, h);
  state_.Blend(BlendState{});
  state_.WriteAlpha(true);
  const ScreenFit fit = MainWindowFit(w, h);
  if (fit.width < w || fit.height < h) {  // black bars
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The rule is off here, so border and range have no effect; passing the last values avoids two
  // uploads.
  SetQuadUniforms(float(w), float(h), OUTPUT_COPY, 0, 0, lastBorder_, lastRange_);
  state_.BindTexture(0, t->texture);
  state_.BindSampler(0, samplers_[bilinear]);
  // The window's row 0 is its bottom row: texture row 0 (the top) goes to the top.
  const float x0 = float(fit.x), x1 = float(fit.x + fit.width);
  // Turns the fit's top-down y into bottom-up rows: h 1000, fit.y 100 and fit.height 700 give y0 =
  // 200 and y1 = 900.
  const float y0 = float(h - fit.y - fit.height), y1 = float(h - fit.y);
  auto v = [](float x, float y, float u, float vv) { return Vertex{x, y, u, vv, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0}; };
  const Vertex quad[6] = {v(x0, y0, 0, 1), v(x1, y0, 1, 1), v(x0, y1, 0, 0),
                          v(x1, y0, 1, 1), v(x1, y1, 1, 0), v(x0, y1, 0, 0)};
  batch_.DrawNow(state_, quad, 6);
  SDL_GL_SwapWindow(window);
}

// rgba must have room for width * height * 4 bytes. The rows come out top first.
bool GlBackend::ReadWindow(uint8_t* rgba, int width, int height) {
  Flush();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (glGetError() != GL_NO_ERROR) return false;
  const size_t row = size_t(width) * 4;  // the window's row 0 is its bottom row
  // Rows are swapped in pairs from the outside in; with an odd height the middle row stays put.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rgba + top * row, rgba + (top + 1) * row, rgba + bottom * row);
  return true;
}

std::unique_ptr<Backend> MakeGlBackend() {
  auto backend = std::make_unique<GlBackend>();
  std::string error;
  // On failure the unique_ptr destroys the half-built backend, which frees what Init had made, and
  // the caller gets null.
  if (!backend->Init(&error)) {
    LogLine("graphics: OpenGL backend failed: " + error);
    return nullptr;
  }
  return backend;
}

}  // namespace platform::graphics
