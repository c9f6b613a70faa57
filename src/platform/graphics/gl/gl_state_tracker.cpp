/*
 * Keeps a copy of the OpenGL bindings and fixed state and skips calls that would set the same
 * value again. The copy is right only while such changes go through these setters; code that binds
 * directly has to put the binding back. Names start at 0, as in a new context, while viewport,
 * blend and colour mask start as unknown.
 */
#include "platform/graphics/gl/gl_state_tracker.h"

#include "platform/gl/gl_api.h"

namespace platform::graphics {

using namespace platform::gl;

void GlStateTracker::UseProgram(GLuint program) {
  if (program == program_) return;
  glUseProgram(program);
  program_ = program;
}

void GlStateTracker::BindVertexArray(GLuint array) {
  if (array == array_) return;
  glBindVertexArray(array);
  array_ = array;
}

void GlStateTracker::BindTexture(int unit, GLuint texture) {
  if (textures_[unit] == texture && activeUnit_ >= 0) return;
  if (activeUnit_ != unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    activeUnit_ = unit;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  textures_[unit] = texture;
}

void GlStateTracker::BindSampler(int unit, GLuint sampler) {
  if (samplers_[unit] == sampler) return;
  glBindSampler(GLuint(unit), sampler);
  samplers_[unit] = sampler;
}

// Only the draw binding is tracked; the read binding is left to the code that reads pixels.
void GlStateTracker::BindDrawFramebuffer(GLuint framebuffer) {
  if (framebuffer == framebuffer_) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  framebuffer_ = framebuffer;
}

void GlStateTracker::Viewport(int width, int height) {
  if (width == viewportW_ && height == viewportH_) return;
  glViewport(0, 0, width, height);
  viewportW_ = width;
  viewportH_ = height;
}

void GlStateTracker::Blend(const BlendState& blend) {
  if (blendKnown_ && blend == blend_) return;
  // The first call sets the switch whatever blend_ holds, since its defaults were never sent to
  // GL.
  if (!blendKnown_ || blend.enabled != blend_.enabled) (blend.enabled ? glEnable : glDisable)(GL_BLEND);
  glBlendEquationSeparate(blend.equationRgb, blend.equationAlpha);
  glBlendFuncSeparate(blend.srcRgb, blend.dstRgb, blend.srcAlpha, blend.dstAlpha);
  blend_ = blend;
  blendKnown_ = true;
}

void GlStateTracker::WriteAlpha(bool on) {
  if (alphaKnown_ && on == writeAlpha_) return;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, on ? GL_TRUE : GL_FALSE);
  writeAlpha_ = on;
  alphaKnown_ = true;
}

// Zero arguments are skipped, so a texture without a framebuffer can be passed as it is.
void GlStateTracker::Forget(GLuint texture, GLuint framebuffer) {
  for (GLuint& t : textures_)
    if (texture && t == texture) t = 0;
  if (framebuffer && framebuffer_ == framebuffer) framebuffer_ = 0;  // GL falls back to 0
}

}  // namespace platform::graphics
