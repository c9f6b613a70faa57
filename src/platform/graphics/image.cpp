/*
 * Keeps a table from int handles to rectangles of backend textures, where several handles may view
 * one texture. Encoded data runs through a decoding lambda and then either makes a new image or
 * goes into an existing one, while raw pixels go to the backend without decoding. Lifetime rests
 * on two counts that must move together: the references of the texture and, for an image packed
 * into an atlas page, those of its slot. Deriving a view raises both, and deleting an image lowers
 * both.
 */
#include "platform/graphics/image.h"

#include <algorithm>

#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/graphics_state.h"
#include "platform/graphics/internal/image_atlas.h"
#include "platform/graphics/screen.h"

namespace platform {
namespace {

using graphics::Gfx;
using graphics::GraphicsState;
using graphics::ImageInfo;

// Pixels in RGBA whatever the input format (an alpha map becomes white with that alpha).
const uint8_t* AsRgba(const uint8_t* pixels, int width, int height, PixelFormat format,
                      std::vector<uint8_t>* scratch) {
  // The result may be the caller's own buffer or point into `scratch`, so both must outlive its
  // use.
  if (format == PixelFormat::RGBA8) return pixels;
  const size_t count = size_t(width) * height;
  scratch->resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    // One alpha byte grows to four: 128 becomes 255, 255, 255, 128.
    uint8_t* p = scratch->data() + i * 4;
    p[0] = p[1] = p[2] = 255;
    p[3] = pixels[i];
  }
  return scratch->data();
}

int ImageFromDecoded(const graphics::DecodedImage& decoded) {
  GraphicsState* g = Gfx();
  if (!g) return -1;
  return graphics::MakeImage(*g, decoded.width, decoded.height, decoded.rgba.data());
}

// Whether another image views the atlas slot of `image`.
bool SlotHasViews(const GraphicsState& g, int image, const ImageInfo& info) {
  // Comparing the slot's corner is enough, since slots in use on one page do not overlap.
  for (const auto& [handle, other] : g.images)
    if (handle != image && other.texture == info.texture && other.slot.x == info.slot.x &&
        other.slot.y == info.slot.y)
      return true;
  return false;
}

// One image fewer views the texture (and its atlas slot): the last one deletes the texture or frees the slot.
void ReleaseTexture(GraphicsState& g, const ImageInfo& image) {
  // An atlas page holds a reference of its own, so this drop cannot delete a page texture;
  // AtlasRelease does that once the page empties. For an image without a slot AtlasRelease does
  // nothing.
  graphics::DropTextureReference(g, image.texture);
  graphics::AtlasRelease(g, image);
}

// Moves an atlas root image to a new slot (or texture) of the decoded size, releasing the old slot.
bool MoveToNewSlot(GraphicsState& g, ImageInfo& info, const graphics::DecodedImage& decoded) {
  // The new place is filled before the old one is given up, so a failure leaves the image as it
  // was.
  const int fresh = graphics::MakeImage(g, decoded.width, decoded.height, decoded.rgba.data());
  if (fresh < 0) return false;
  const ImageInfo old = info;
  // The caller's handle takes over the fresh entry together with its references, which is why the
  // temporary handle is erased without a release.
  info = g.images[fresh];
  g.images.erase(fresh);
  ReleaseTexture(g, old);
  return true;
}

// Puts decoded pixels into an existing image: a root image takes the new size, a derived one the part that
// fits its rectangle.
int ReloadDecoded(int image, const graphics::DecodedImage& decoded) {
  GraphicsState* g = Gfx();
  if (!g) return 0;
  auto it = g->images.find(image);
  if (it == g->images.end()) return 0;
  ImageInfo& info = it->second;
  // True when the image covers its whole slot, which a derived view of the full slot does too.
  const bool atlasRoot = info.slot.width > 0 && info.x == info.slot.x && info.y == info.slot.y &&
                         info.width == info.slot.width && info.height == info.slot.height;
  // With other views on the slot the size cannot change under them, so the reload falls through to
  // the copy into the existing rectangle.
  if (atlasRoot && (decoded.width != info.width || decoded.height != info.height) &&
      !SlotHasViews(*g, image, info))
    return MoveToNewSlot(*g, info, decoded) ? 1 : 0;
  graphics::TextureInfo& texture = g->textures[info.texture];
  const bool root =
      info.x == 0 && info.y == 0 && info.width == texture.width && info.height == texture.height;
  // A single reference means that no derived image shares the texture, so it can be replaced by
  // one of another size.
  if (root && (decoded.width != info.width || decoded.height != info.height) && texture.refs == 1) {
    // Created before the old texture is deleted, so that a failure here changes nothing.
    int fresh = g->backend->CreateTexture(decoded.width, decoded.height, decoded.rgba.data(), texture.alpha);
    if (fresh < 0) return 0;
    // Has to be a copy: `texture` refers to the entry erased below. The flags and the reference
    // count carry over.
    graphics::TextureInfo moved = texture;
    moved.width = decoded.width;
    moved.height = decoded.height;
    g->backend->DeleteTexture(info.texture);
    g->textures.erase(info.texture);
    g->textures[fresh] = moved;
    info = ImageInfo{fresh, 0, 0, decoded.width, decoded.height};
    if (g->draw.target == image) g->backend->SetTarget(fresh);  // draws keep going to it
    return 1;
  }
  // A 100 x 50 image reloaded from an 80 x 60 picture gets 80 x 50 pixels; its columns 80 to 99
  // keep what they had.
  const int w = std::min(info.width, decoded.width), h = std::min(info.height, decoded.height);
  // UpdateTexture takes no row stride, so the rows are packed to `w` pixels first.
  std::vector<uint8_t> part(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(decoded.rgba.data() + size_t(y) * decoded.width * 4, size_t(w) * 4,
                part.data() + size_t(y) * w * 4);
  g->backend->UpdateTexture({info.texture, info.x, info.y, w, h}, part.data());
  // Must follow the update, because it copies the slot's new edge pixels outward.
  graphics::AtlasRefreshBorder(*g, info);
  return 1;
}

// Decodes with `decode` and makes or reloads the image from the pixels with `use`; `failed` when the data
// cannot be decoded. A refused allocation goes on to the caller (the image being reloaded stays as it was).
template <typename Decode, typename Use>
int FromDecoded(int failed, Decode decode, Use use) {
  // `use` gets the pixels by reference and they die on return, so it must not keep them.
  graphics::DecodedImage decoded;
  return decode(&decoded) ? use(decoded) : failed;
}

// Holds the path by reference, so the lambda must run while the caller's string lives; the callers
// here use it within the same expression.
auto DecodingFile(const std::string& path) {
  return [&path](graphics::DecodedImage* decoded) { return graphics::DecodeImageFile(path, decoded); };
}

// Copies the pointer and the size but not the bytes, which must stay valid until decoding is done.
auto DecodingMemory(const void* data, size_t size) {
  return [=](graphics::DecodedImage* decoded) {
    return graphics::DecodeImage(static_cast<const uint8_t*>(data), size, decoded);
  };
}

auto ReloadingInto(int image) {
  return [=](const graphics::DecodedImage& decoded) { return ReloadDecoded(image, decoded); };
}

// Clears `cells` before any check, so a refusal leaves it empty. The products are taken in 64
// bits, as a large cell size times a large count would overflow an int. A grid smaller than the
// image is accepted: three 32 pixel columns on a width of 100 leave 4 pixels unused.
int Split(int image, int cellWidth, int cellHeight, int columns, int rows, std::vector<int>* cells) {
  if (cells) cells->clear();
  GraphicsState* g = Gfx();
  const ImageInfo* source = g ? graphics::FindImage(*g, image) : nullptr;
  if (!source || !cells || cellWidth <= 0 || cellHeight <= 0 || columns <= 0 || rows <= 0 ||
      int64_t(cellWidth) * columns > source->width || int64_t(cellHeight) * rows > source->height)
    return 0;
  // `source` is not read from here on, since each DeriveImage adds an entry to the image table.
  // Cell (r, c) ends up at index r * columns + c.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      cells->push_back(DeriveImage(c * cellWidth, r * cellHeight, cellWidth, cellHeight, image));
  return 1;
}

}  // namespace

int LoadImageFile(const std::string& path) {
  const int handle = FromDecoded(-1, DecodingFile(path), ImageFromDecoded);
  graphics::Record("LoadImageFile", handle, {});
  return handle;
}

int LoadImageFromMemory(const void* data, size_t size) {
  const int handle = FromDecoded(-1, DecodingMemory(data, size), ImageFromDecoded);
  graphics::Record("LoadImageFromMemory", handle, {double(size)});
  return handle;
}

int CreateImageFromPixels(const uint8_t* pixels, int width, int height, PixelFormat format) {
  GraphicsState* g = Gfx();
  // The size is checked before AsRgba computes a buffer length from it.
  if (!g || !pixels || !graphics::ValidImageSize(width, height)) return -1;
  std::vector<uint8_t> scratch;
  const uint8_t* rgba = AsRgba(pixels, width, height, format, &scratch);
  // Alpha maps (glyph pages) keep textures of their own.
  int handle = format == PixelFormat::RGBA8 ? graphics::MakeImage(*g, width, height, rgba)
                                            : graphics::MakeRootImage(*g, width, height, rgba, true, false);
  graphics::Record("CreateImageFromPixels", handle, {double(width), double(height)});
  return handle;
}

int UpdateImagePixels(int image, int x, int y, int width, int height, const uint8_t* pixels,
                      PixelFormat format) {
  GraphicsState* g = Gfx();
  const ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  // The sums are taken in 64 bits so that a huge x plus the width cannot wrap around and pass.
  if (!info || !pixels || width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > info->width ||
      int64_t(y) + height > info->height)
    return 0;
  std::vector<uint8_t> scratch;
  // The rectangle is relative to the image: x = 5 in a view that starts at texture column 40
  // writes column 45, and other views over those pixels show the change.
  g->backend->UpdateTexture({info->texture, info->x + x, info->y + y, width, height},
                            AsRgba(pixels, width, height, format, &scratch));
  graphics::AtlasRefreshBorder(*g, *info);
  graphics::Record("UpdateImagePixels", image, {double(x), double(y), double(width), double(height)});
  return 1;
}

int ReloadImageFile(int image, const std::string& path) {
  // The handle is looked up only after decoding, so an unknown one still costs a full decode
  // before it gives 0.
  const int ok = FromDecoded(0, DecodingFile(path), ReloadingInto(image));
  graphics::Record("ReloadImageFile", image, {double(ok)});
  return ok;
}

int ReloadImageFromMemory(int image, const void* data, size_t size) {
  const int ok = FromDecoded(0, DecodingMemory(data, size), ReloadingInto(image));
  graphics::Record("ReloadImageFromMemory", image, {double(ok)});
  return ok;
}

int DeriveImage(int x, int y, int width, int height, int source) {
  GraphicsState* g = Gfx();
  const ImageInfo* info = g ? graphics::FindImage(*g, source) : nullptr;
  if (!info || width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > info->width ||
      int64_t(y) + height > info->height)
    return -1;
  // Coordinates are stored relative to the texture, not to the source: x = 8 in a source at column
  // 64 gives 72. A view of a view therefore needs no parent and outlives its source. The slot is
  // inherited whole, for the reference count and the border refresh.
  ImageInfo derived{info->texture, info->x + x, info->y + y, width, height, info->slot};
  // Both counts go up here, to match the two that ReleaseTexture lowers.
  g->textures[derived.texture].refs++;
  graphics::AtlasRetain(*g, derived);
  int handle = graphics::NextHandle();
  g->images[handle] = derived;
  graphics::Record("DeriveImage", handle,
                   {double(x), double(y), double(width), double(height), double(source)});
  return handle;
}

int SplitImageByCount(int image, int columns, int rows, std::vector<int>* cells) {
  int w = 0, h = 0;
  // Tested before the divisions below, which a zero count would break.
  if (!GetImageSize(image, &w, &h) || columns <= 0 || rows <= 0) {
    if (cells) cells->clear();
    return 0;
  }
  // The division drops the remainder: a width of 100 in 3 columns gives cells of 33 and leaves one
  // column over. More columns than pixels gives width 0, which Split refuses.
  return Split(image, w / columns, h / rows, columns, rows, cells);
}

int SplitImageBySize(int image, int cellWidth, int cellHeight, int columns, int rows,
                     std::vector<int>* cells) {
  return Split(image, cellWidth, cellHeight, columns, rows, cells);
}

int GetImageSize(int image, int* width, int* height) {
  GraphicsState* g = Gfx();
  const ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  if (!info) return 0;
  if (width) *width = info->width;
  if (height) *height = info->height;
  return 1;
}

bool IsImage(int image) {
  GraphicsState* g = Gfx();
  return g && graphics::FindImage(*g, image);
}

int DeleteImage(int image) {
  GraphicsState* g = Gfx();
  if (!g) return 0;
  auto it = g->images.find(image);
  if (it == g->images.end()) return 0;
  // Copied because the erase destroys the entry, while the release still needs its texture and
  // slot.
  const ImageInfo info = it->second;
  g->images.erase(it);
  // The target moves away before the release, which may delete the texture being drawn to.
  if (g->draw.target == image) SetDrawTarget(BACK_BUFFER);
  ReleaseTexture(*g, info);
  graphics::Record("DeleteImage", image, {});
  return 1;
}

// Takes the first entry anew each time, as DeleteImage erases it from the table. Each deletion is
// recorded on its own, ahead of the final record.
void DeleteAllImages() {
  GraphicsState* g = Gfx();
  if (!g) return;
  while (!g->images.empty()) DeleteImage(g->images.begin()->first);  // allocates nothing
  graphics::Record("DeleteAllImages", -1, {});
}

// Derived views count as well, since each has its own handle.
int ImageHandleCount() {
  GraphicsState* g = Gfx();
  return g ? int(g->images.size()) : 0;
}

int ReadImagePixels(int image, std::vector<uint8_t>* rgba, int* width, int* height) {
  GraphicsState* g = Gfx();
  const ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  if (!info || !rgba) return 0;
  // Resized before the read, so a failed read leaves `rgba` at the new size but `width` and
  // `height` untouched.
  rgba->resize(size_t(info->width) * info->height * 4);
  if (!g->backend->ReadTexture({info->texture, info->x, info->y, info->width, info->height}, rgba->data()))
    return 0;
  if (width) *width = info->width;
  if (height) *height = info->height;
  return 1;
}

}  // namespace platform
