#pragma once
// Textures of the OpenGL backend. Row 0 of a texture is the image's top row, and the backend's projection
// draws pixel row y into texture row y, so uploads, draws and read-backs need no flipping; only the final
// presentation to the window turns the picture over. A screen is a texture with its framebuffer.

#include <GL/glcorearb.h>

#include <cstdint>

#include "platform/graphics/gl/gl_state_tracker.h"

namespace platform::graphics {

struct GlTexture {
  GLuint texture = 0;
  GLuint framebuffer = 0;  // made on first use as a draw target or for reading
  int width = 0, height = 0;
  bool alpha = true;
  bool singleChannel = false;  // the mask: one 8-bit channel
};

bool CreateGlTexture(GlStateTracker& state, int width, int height, const uint8_t* pixels, bool alpha,
                     bool singleChannel, GlTexture* out);
void UploadGlTexture(GlStateTracker& state, const GlTexture& t, int x, int y, int width, int height,
                     const uint8_t* pixels);
// The texture's framebuffer, made when missing; 0 when the driver refuses it.
GLuint FramebufferOf(GlTexture& t);
bool ReadGlTexture(GlTexture& t, int x, int y, int width, int height, uint8_t* rgba);
void DestroyGlTexture(GlStateTracker& state, GlTexture& t);

}  // namespace platform::graphics
