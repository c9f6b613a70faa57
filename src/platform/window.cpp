#include "platform/window.h"

#include <algorithm>

#include "platform/gl/gl_api.h"
#include "platform/internal/main_window.h"

namespace platform {

void GetBackBufferSize(int* width, int* height) {
  int w = 0, h = 0;
  if (SDL_Window* window = internal::MainSdlWindow()) SDL_GL_GetDrawableSize(window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void ClearBackBuffer(uint8_t r, uint8_t g, uint8_t b) {
  if (!internal::MainSdlWindow()) return;
  int w, h;
  GetBackBufferSize(&w, &h);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glViewport(0, 0, w, h);
  gl::glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  gl::glClear(GL_COLOR_BUFFER_BIT);
}

void FlipScreen() {
  if (SDL_Window* window = internal::MainSdlWindow()) SDL_GL_SwapWindow(window);
}

bool ReadBackBuffer(std::vector<uint8_t>* rgba, int* width, int* height) {
  if (!internal::MainSdlWindow()) return false;
  int w, h;
  GetBackBufferSize(&w, &h);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl::glReadBuffer(GL_BACK);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up.
  rgba->resize(pixels.size());
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + size_t(h - 1 - y) * row, row, rgba->data() + size_t(y) * row);
  *width = w;
  *height = h;
  return true;
}

}  // namespace platform
