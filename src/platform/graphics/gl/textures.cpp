/*
 * Creates, fills, reads back and deletes the backend's textures. Draw bindings go through the
 * state tracker, while the read framebuffer is bound directly. A framebuffer is attached only when
 * a texture is first drawn to or read, and is then kept in its GlTexture until DestroyGlTexture
 * frees both.
 */
#include "platform/graphics/gl/textures.h"

#include "platform/gl/gl_api.h"

namespace platform::graphics {

using namespace platform::gl;

// With null pixels the contents are undefined until something is drawn or uploaded. The alpha flag
// is only recorded; colour textures are RGBA8 either way.
bool CreateGlTexture(GlStateTracker& state, int width, int height, const uint8_t* pixels, bool alpha,
                     bool singleChannel, GlTexture* out) {
  GlTexture t;
  t.width = width;
  t.height = height;
  t.alpha = alpha;
  t.singleChannel = singleChannel;
  glGenTextures(1, &t.texture);
  if (!t.texture) return false;
  state.BindTexture(0, t.texture);
  // Rows are tightly packed: a single-channel row of 5 pixels is 5 bytes, which the default
  // alignment of 4 would read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = singleChannel ? GL_RED : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, singleChannel ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (glGetError() != GL_NO_ERROR) {
    DestroyGlTexture(state, t);
    return false;
  }
  *out = t;
  return true;
}

void UploadGlTexture(GlStateTracker& state, const GlTexture& t, int x, int y, int width, int height,
                     const uint8_t* pixels) {
  state.BindTexture(0, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, t.singleChannel ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels);
}

GLuint FramebufferOf(GlTexture& t) {
  if (t.framebuffer) return t.framebuffer;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  // Attached through the read target so that the draw binding known to the tracker does not
  // change; the earlier read binding is put back afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
  // Nothing is stored on failure, so the next call tries again.
  if (!complete) {
    glDeleteFramebuffers(1, &fbo);
    return 0;
  }
  t.framebuffer = fbo;
  return fbo;
}

bool ReadGlTexture(GlTexture& t, int x, int y, int width, int height, uint8_t* rgba) {
  GLuint fbo = FramebufferOf(t);
  if (!fbo) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return glGetError() == GL_NO_ERROR;
}

void DestroyGlTexture(GlStateTracker& state, GlTexture& t) {
  // GL may hand out a deleted name again, so the tracker must drop it first.
  state.Forget(t.texture, t.framebuffer);
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.texture) glDeleteTextures(1, &t.texture);
  // Zeroed names make a second call harmless.
  t = GlTexture{};
}

}  // namespace platform::graphics
