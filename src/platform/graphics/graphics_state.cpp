/*
 * Owns the single graphics state: the backend, the back buffer, and the tables that map image
 * handles to rectangles of backend textures. Gfx starts the backend on first use and, with OpenGL,
 * follows the screen size on later calls. Images are made as roots with a texture of their own or
 * placed in an atlas. Textures in the table carry a reference count, and DropTextureReference
 * frees them. ResetGraphics returns everything but the handle counter to its starting state.
 */
#include "platform/graphics/internal/graphics_state.h"

#include <new>

#include "platform/display/display.h"
#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/image_atlas.h"
#include "platform/graphics/screen.h"
#include "platform/internal/main_window.h"
#include "platform/never_destroyed.h"

namespace platform::graphics {
namespace {

int gNextHandle = 1;  // never reset: a handle is never reused within a run

void OnWindowShutdown() {
  // The GL context goes away with the window; the recording backend does not depend on it.
  if (!RawGfx().recording) ResetGraphics(false, 0, 0);
}

// On failure no backend is left in place, so the next call to Gfx tries again.
bool StartBackend(GraphicsState& g) {
  if (g.recording) {
    g.backend = MakeRecordingBackend();
  } else {
    SDL_Window* window = platform::internal::MainSdlWindow();
    if (!window) return false;
    g.backend = MakeGlBackend();
    if (!g.backend) return false;
    platform::internal::AddShutdownHandler(OnWindowShutdown);
    // A screen size that is not yet known is taken from the window.
    if (g.screenWidth <= 0 || g.screenHeight <= 0) SDL_GetWindowSize(window, &g.screenWidth, &g.screenHeight);
  }
  g.backBuffer = g.backend->CreateTexture(g.screenWidth, g.screenHeight, nullptr, false);
  if (g.backBuffer < 0) {
    g.backend.reset();
    return false;
  }
  // The back buffer is created without pixels, so it is cleared before anything is drawn.
  g.backend->Clear(g.backBuffer, 0, 0, 0);
  g.backend->SetTarget(g.backBuffer);
  return true;
}

}  // namespace

// Never destroyed: a library that ends the process from another thread runs the exit handlers while the
// main thread may still draw.
GraphicsState& RawGfx() {
  static NeverDestroyed<GraphicsState> state;
  return state.Get();
}

// Returns null while no backend can be started, for instance before the window exists.
GraphicsState* Gfx() {
  GraphicsState& g = RawGfx();
  if (g.recording) return g.backend || StartBackend(g) ? &g : nullptr;
  // The OpenGL back buffer follows the screen size the window services keep.
  int w = 0, h = 0;
  platform::GetScreenSize(&w, &h);
  if (g.backend) {
    // A failed resize keeps the old size, so the difference remains and the next call tries again.
    if ((w != g.screenWidth || h != g.screenHeight) && w > 0 && h > 0) ResizeScreen(g, w, h);
    return &g;
  }
  g.screenWidth = w;
  g.screenHeight = h;
  return StartBackend(g) ? &g : nullptr;
}

void ResetGraphics(bool recording, int screenWidth, int screenHeight) {
  GraphicsState& g = RawGfx();
  // Gathered draws are sent while their textures still exist.
  if (g.backend) g.backend->Flush();
  g.backend.reset();  // frees the backend's textures with it
  g = GraphicsState{};
  g.recording = recording;
  g.screenWidth = screenWidth;
  g.screenHeight = screenHeight;
}

bool ResizeScreen(GraphicsState& g, int width, int height) {
  if (!ValidImageSize(width, height)) return false;
  if (width == g.screenWidth && height == g.screenHeight) return true;
  // The new back buffer is made before the old one is given up, so a failure leaves the old screen
  // usable.
  int fresh = g.backend->CreateTexture(width, height, nullptr, false);
  if (fresh < 0) return false;
  // The batch may still hold draws for the old back buffer, which is deleted next.
  g.backend->Flush();
  g.backend->DeleteTexture(g.backBuffer);
  g.backBuffer = fresh;
  g.backend->Clear(fresh, 0, 0, 0);
  g.screenWidth = width;
  g.screenHeight = height;
  if (g.maskExists) {
    // The mask covers the whole screen, so it is remade at the new size with all values 0; its old
    // contents are dropped.
    g.maskValues.assign(size_t(width) * height, 0);
    g.backend->SetMask(g.maskValues.data(), width, height);
  }
  // Set again because the target may have been the deleted back buffer.
  g.backend->SetTarget(TargetTexture(g));
  return true;
}

int NextHandle() { return gNextHandle++; }

void Record(const char* name, int image, std::initializer_list<double> args) {
  GraphicsState& g = RawGfx();
  if (!g.recording || !g.keepCalls) return;
  try {
    g.calls.push_back(RecordedCall{name, image, std::vector<double>(args), g.draw});
  } catch (const std::bad_alloc&) {  // a release records too, and must work with no memory left
  }
}

const ImageInfo* FindImage(const GraphicsState& g, int image) {
  auto it = g.images.find(image);
  return it == g.images.end() ? nullptr : &it->second;
}

const TextureInfo* TextureOf(const GraphicsState& g, const ImageInfo& image) {
  auto it = g.textures.find(image.texture);
  return it == g.textures.end() ? nullptr : &it->second;
}

// A target image that no longer exists falls back to the back buffer; TargetSize does the same, so
// texture and size agree.
int TargetTexture(const GraphicsState& g) {
  if (g.draw.target == BACK_BUFFER) return g.backBuffer;
  const ImageInfo* image = FindImage(g, g.draw.target);
  return image ? image->texture : g.backBuffer;
}

void TargetSize(const GraphicsState& g, int* width, int* height) {
  const ImageInfo* image = g.draw.target == BACK_BUFFER ? nullptr : FindImage(g, g.draw.target);
  *width = image ? image->width : g.screenWidth;
  *height = image ? image->height : g.screenHeight;
}

bool ValidImageSize(int width, int height) {
  return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
         int64_t(width) * height <= MAX_IMAGE_PIXELS;
}

// Returns -1 for a bad size or a failed texture, before either table is touched. The texture
// starts with one reference, held by the new image.
int MakeRootImage(GraphicsState& g, int width, int height, const uint8_t* rgba, bool alpha, bool screen) {
  if (!ValidImageSize(width, height)) return -1;
  int texture = g.backend->CreateTexture(width, height, rgba, alpha);
  if (texture < 0) return -1;
  g.textures[texture] = TextureInfo{width, height, alpha, screen, 1};
  int handle = NextHandle();
  g.images[handle] = ImageInfo{texture, 0, 0, width, height};
  return handle;
}

void DropTextureReference(GraphicsState& g, int texture) {
  const auto info = g.textures.find(texture);
  // With two references the first call only counts down to one; the second deletes the texture. A
  // texture that is not in the table is deleted at once.
  if (info != g.textures.end() && --info->second.refs > 0) return;
  g.backend->DeleteTexture(texture);
  if (info != g.textures.end()) g.textures.erase(info);
}

}  // namespace platform::graphics

namespace platform::graphics {

int MakeImage(GraphicsState& g, int width, int height, const uint8_t* rgba) {
  if (!ValidImageSize(width, height)) return -1;
  ImageInfo info;
  // If the atlas does not take the image or has no place for it, the image gets its own texture.
  // No handle has been used up by then.
  if (!AtlasTakes(g, width, height) || !AtlasPlace(g, width, height, rgba, &info))
    return MakeRootImage(g, width, height, rgba, true, false);
  const int handle = NextHandle();
  g.images[handle] = info;
  return handle;
}

}  // namespace platform::graphics
