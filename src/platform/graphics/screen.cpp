/*
 * Moves pixels between the draw target, images, soft images in main memory and PNG or JPEG data.
 * SetDrawTarget stores the target in the shared graphics state, and the clear and capture
 * functions work on whatever target is stored there. Captures clip their rectangle with
 * TargetRect, while saving and encoding read a named image or the back buffer through ReadRect,
 * whatever the draw target is. Copying into or out of a soft image needs a state from Gfx(), while
 * making, measuring and deleting one goes through RawGfx().
 */
#include "platform/graphics/screen.h"

#include <algorithm>

#include "platform/graphics/image.h"
#include "platform/graphics/internal/graphics_state.h"
#include "platform/graphics/internal/image_atlas.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "platform/png_file.h"

namespace platform {
namespace {

using graphics::Gfx;
using graphics::GraphicsState;
using graphics::TextureRect;

// The draw target's rectangle (x1, y1)-(x2, y2) clipped to the target; false when nothing is left.
bool TargetRect(const GraphicsState& g, int x1, int y1, int x2, int y2, TextureRect* r) {
  int w = 0, h = 0;
  graphics::TargetSize(g, &w, &h);
  int ox = 0, oy = 0;
  if (g.draw.target != BACK_BUFFER) {
    const graphics::ImageInfo* image = graphics::FindImage(g, g.draw.target);
    ox = image->x;
    oy = image->y;
  }
  // The corners are clipped in the target's own coordinates, and its place in the texture is added
  // afterwards. On a target 640 wide, x from -10 to 5 becomes 0 to 5, while 700 to 800 becomes 640
  // to 640 and is refused as empty, as is a rectangle with its corners swapped.
  x1 = std::clamp(x1, 0, w);
  x2 = std::clamp(x2, 0, w);
  y1 = std::clamp(y1, 0, h);
  y2 = std::clamp(y2, 0, h);
  if (x2 <= x1 || y2 <= y1) return false;
  *r = TextureRect{graphics::TargetTexture(g), ox + x1, oy + y1, x2 - x1, y2 - y1};
  return true;
}

// The pixels of a rectangle of an image or of the back buffer, clipped to it.
bool ReadRect(int image, int x1, int y1, int x2, int y2, std::vector<uint8_t>* rgba, int* width, int* height) {
  GraphicsState* g = Gfx();
  if (!g) return false;
  TextureRect whole;
  if (image == BACK_BUFFER) {
    whole = TextureRect{g->backBuffer, 0, 0, g->screenWidth, g->screenHeight};
  } else {
    const graphics::ImageInfo* info = graphics::FindImage(*g, image);
    if (!info) return false;
    whole = TextureRect{info->texture, info->x, info->y, info->width, info->height};
  }
  // Clipping to the image's own size, not the texture's, keeps the read out of pixels that other
  // images may hold in the same texture.
  x1 = std::clamp(x1, 0, whole.width);
  x2 = std::clamp(x2, 0, whole.width);
  y1 = std::clamp(y1, 0, whole.height);
  y2 = std::clamp(y2, 0, whole.height);
  if (x2 <= x1 || y2 <= y1) return false;
  *width = x2 - x1;
  *height = y2 - y1;
  rgba->resize(size_t(*width) * *height * 4);
  return g->backend->ReadTexture({whole.texture, whole.x + x1, whole.y + y1, *width, *height}, rgba->data());
}

// A null state counts as not found, so callers need one test for both. The pointer leads into the
// map's entry and is dead once DeleteSoftImage erases it.
graphics::SoftImage* FindSoft(GraphicsState* g, int soft) {
  if (!g) return nullptr;
  auto it = g->softImages.find(soft);
  return it == g->softImages.end() ? nullptr : &it->second;
}

}  // namespace

int MakeScreen(int width, int height, bool withAlpha) {
  GraphicsState* g = Gfx();
  if (!g) return -1;
  int handle = graphics::MakeRootImage(*g, width, height, nullptr, withAlpha, true);
  graphics::Record("MakeScreen", handle, {double(width), double(height), double(withAlpha)});
  return handle;
}

int SetDrawTarget(int target) {
  // Recorded before the checks, so a refused target is recorded too.
  graphics::Record("SetDrawTarget", target, {});
  GraphicsState* g = Gfx();
  if (!g) return 0;
  if (target != BACK_BUFFER) {
    // Draws use the whole texture of the target, so a view of a part of a screen is no target.
    const graphics::ImageInfo* image = graphics::FindImage(*g, target);
    const graphics::TextureInfo* texture = image ? graphics::TextureOf(*g, *image) : nullptr;
    // A 320x240 view of a 640x480 screen fails here, while a view of the full size passes. After a
    // failure the old target stays in force.
    if (!texture || !texture->screen || image->width != texture->width || image->height != texture->height)
      return 0;
  }
  // Stored first, because TargetTexture works from the state alone.
  g->draw.target = target;
  g->backend->SetTarget(graphics::TargetTexture(*g));
  return 1;
}

int GetDrawTarget() { return graphics::RawGfx().draw.target; }

void ClearDrawTarget() {
  GraphicsState* g = Gfx();
  if (!g) return;
  g->backend->Clear(graphics::TargetTexture(*g), 0, 0, 0);
  graphics::Record("ClearDrawTarget", g->draw.target, {});
}

int CaptureDrawTarget(int x1, int y1, int x2, int y2, int image) {
  GraphicsState* g = Gfx();
  const graphics::ImageInfo* dest = g ? graphics::FindImage(*g, image) : nullptr;
  TextureRect from;
  if (!dest || !TargetRect(*g, x1, y1, x2, y2, &from)) return 0;
  // The copy is cut to the image's size: a clipped rectangle of 40x50 going into a 32x32 image
  // copies 32x32. Without the cut it would run past the image's edge in its texture.
  from.width = std::min(from.width, dest->width);
  from.height = std::min(from.height, dest->height);
  g->backend->Copy(from, dest->texture, dest->x, dest->y);
  graphics::AtlasRefreshBorder(*g, *dest);
  graphics::Record("CaptureDrawTarget", image, {double(x1), double(y1), double(x2), double(y2)});
  return 1;
}

int MakeSoftImage(int width, int height) {
  if (!graphics::ValidImageSize(width, height)) return -1;
  int handle = graphics::NextHandle();
  // The pixels start as zeros, which is transparent black. A refused size returns earlier and uses
  // up no handle.
  graphics::RawGfx().softImages[handle] =
      graphics::SoftImage{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
  graphics::Record("MakeSoftImage", handle, {double(width), double(height)});
  return handle;
}

int DeleteSoftImage(int soft) { return graphics::RawGfx().softImages.erase(soft) ? 1 : 0; }

int GetSoftImageSize(int soft, int* width, int* height) {
  const graphics::SoftImage* s = FindSoft(&graphics::RawGfx(), soft);
  if (!s) return 0;
  if (width) *width = s->width;
  if (height) *height = s->height;
  return 1;
}

// The vector is the soft image's own, not a copy: a later capture changes it, and deleting the
// soft image leaves the pointer dangling.
const std::vector<uint8_t>* SoftImagePixels(int soft) {
  const graphics::SoftImage* s = FindSoft(&graphics::RawGfx(), soft);
  return s ? &s->rgba : nullptr;
}

int CaptureDrawTargetToSoftImage(int x1, int y1, int x2, int y2, int soft) {
  GraphicsState* g = Gfx();
  graphics::SoftImage* found = FindSoft(g, soft);
  TextureRect from;
  if (!found || !TargetRect(*g, x1, y1, x2, y2, &from)) return 0;
  graphics::SoftImage& s = *found;
  const int w = std::min(from.width, s.width), h = std::min(from.height, s.height);
  // The backend fills tightly packed rows, but the soft image may be wider. With w = 100 and
  // s.width = 256, row y moves from byte y * 400 to byte y * 1024. A failed read leaves the soft
  // image untouched.
  std::vector<uint8_t> rows(size_t(w) * h * 4);
  if (!g->backend->ReadTexture({from.texture, from.x, from.y, w, h}, rows.data())) return 0;
  for (int y = 0; y < h; ++y)
    std::copy_n(rows.data() + size_t(y) * w * 4, size_t(w) * 4, s.rgba.data() + size_t(y) * s.width * 4);
  graphics::Record("CaptureDrawTargetToSoftImage", soft, {double(x1), double(y1), double(x2), double(y2)});
  return 1;
}

int CreateImageFromSoftImage(int soft) {
  GraphicsState* g = Gfx();
  const graphics::SoftImage* found = FindSoft(g, soft);
  if (!found) return -1;
  const graphics::SoftImage& s = *found;
  int handle = graphics::MakeRootImage(*g, s.width, s.height, s.rgba.data(), true, false);
  graphics::Record("CreateImageFromSoftImage", handle, {double(soft)});
  return handle;
}

int SaveImagePng(const std::string& path, int image, int x1, int y1, int x2, int y2, int level) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  int ok = ReadRect(image, x1, y1, x2, y2, &rgba, &w, &h) &&
           WritePngFile(path, rgba.data(), w, h, std::clamp(level, 0, 9));
  // Recorded whether or not the file was written, with the level as the caller gave it.
  graphics::Record("SaveImagePng", image, {double(x1), double(y1), double(x2), double(y2), double(level)});
  return ok;
}

int SaveImageJpeg(const std::string& path, int image, int x1, int y1, int x2, int y2, int quality) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  int ok = ReadRect(image, x1, y1, x2, y2, &rgba, &w, &h) &&
           graphics::WriteJpegFile(path, rgba.data(), w, h, std::clamp(quality, 1, 100));
  graphics::Record("SaveImageJpeg", image, {double(x1), double(y1), double(x2), double(y2), double(quality)});
  return ok;
}

int EncodeImagePng(int image, int x1, int y1, int x2, int y2, int level, std::vector<uint8_t>* out) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // Emptied first, so a failed read cannot leave an earlier picture in the buffer.
  out->clear();
  return ReadRect(image, x1, y1, x2, y2, &rgba, &w, &h) &&
         EncodePngBytes(rgba.data(), w, h, std::clamp(level, 0, 9), out);
}

int EncodeImageJpeg(int image, int x1, int y1, int x2, int y2, int quality, std::vector<uint8_t>* out) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  out->clear();
  return ReadRect(image, x1, y1, x2, y2, &rgba, &w, &h) &&
         graphics::EncodeJpeg(rgba.data(), w, h, std::clamp(quality, 1, 100), out);
}

}  // namespace platform
