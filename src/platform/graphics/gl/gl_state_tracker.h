#pragma once
// The one place that changes OpenGL state: each setter compares with what it set last and calls GL only on
// a difference. Internal to the OpenGL backend.

#include <GL/glcorearb.h>

namespace platform::graphics {

struct BlendState {
  bool enabled = false;
  GLenum equationRgb = GL_FUNC_ADD, equationAlpha = GL_FUNC_ADD;
  GLenum srcRgb = GL_ONE, dstRgb = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
  bool operator==(const BlendState&) const = default;
};

class GlStateTracker {
 public:
  static constexpr int UNITS = 3;  // 0 image, 1 mask, 2 rule image

  void UseProgram(GLuint program);
  void BindVertexArray(GLuint array);
  void BindTexture(int unit, GLuint texture);
  void BindSampler(int unit, GLuint sampler);
  void BindDrawFramebuffer(GLuint framebuffer);
  void Viewport(int width, int height);
  void Blend(const BlendState& blend);
  void WriteAlpha(bool on);
  // Forgets a texture or framebuffer that is being deleted, so a new one with its name is bound again.
  void Forget(GLuint texture, GLuint framebuffer);

 private:
  GLuint program_ = 0, array_ = 0, framebuffer_ = 0;
  GLuint textures_[UNITS] = {}, samplers_[UNITS] = {};
  int activeUnit_ = -1;
  int viewportW_ = -1, viewportH_ = -1;
  bool blendKnown_ = false, alphaKnown_ = false, writeAlpha_ = true;
  BlendState blend_;
};

}  // namespace platform::graphics
