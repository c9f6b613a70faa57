/*
 * Clears, shows and reads the back buffer through the backend held in the graphics state. Without
 * that state, clearing and flipping do no more than call Record, and both reads return false. The
 * back buffer has the logical screen size and the window its drawable size, so the two reads can
 * give different dimensions.
 */
#include "platform/window.h"

#include "platform/graphics/blend.h"
#include "platform/graphics/internal/graphics_state.h"
#include "platform/internal/main_window.h"

namespace platform {

void GetBackBufferSize(int* width, int* height) {
  int w = 0, h = 0;
  // Both sizes stay 0 without a window, which ReadWindowPixels takes as nothing to read.
  if (SDL_Window* window = internal::MainSdlWindow()) SDL_GL_GetDrawableSize(window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void ClearBackBuffer(uint8_t r, uint8_t g, uint8_t b) {
  graphics::Record("ClearBackBuffer", -1, {double(r), double(g), double(b)});
  if (graphics::GraphicsState* gfx = graphics::Gfx()) gfx->backend->Clear(gfx->backBuffer, r / 255.0f, g / 255.0f, b / 255.0f);
}

namespace {
int gScreenScaling = SAMPLING_NEAREST;
}  // namespace

void SetScreenScalingMode(int mode) { gScreenScaling = mode; }
int GetScreenScalingMode() { return gScreenScaling; }

void FlipScreen() {
  const bool smooth = gScreenScaling != SAMPLING_NEAREST;
  graphics::Record("FlipScreen", -1, {double(smooth)});
  if (graphics::GraphicsState* gfx = graphics::Gfx()) gfx->backend->Present(gfx->backBuffer, smooth);
}

bool ReadBackBuffer(std::vector<uint8_t>* rgba, int* width, int* height) {
  graphics::GraphicsState* g = graphics::Gfx();
  if (!g || !rgba) return false;
  // Four bytes per pixel, widened to size_t before multiplying: a 320 by 240 screen needs 307200
  // bytes. The vector is resized even when the read then fails.
  rgba->resize(size_t(g->screenWidth) * g->screenHeight * 4);
  if (!g->backend->ReadTexture({g->backBuffer, 0, 0, g->screenWidth, g->screenHeight}, rgba->data())) return false;
  *width = g->screenWidth;
  *height = g->screenHeight;
  return true;
}

bool ReadWindowPixels(std::vector<uint8_t>* rgba, int* width, int* height) {
  graphics::GraphicsState* g = graphics::Gfx();
  int w = 0, h = 0;
  GetBackBufferSize(&w, &h);
  if (!g || !rgba || w <= 0 || h <= 0) return false;
  rgba->resize(size_t(w) * h * 4);
  if (!g->backend->ReadWindow(rgba->data(), w, h)) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace platform
