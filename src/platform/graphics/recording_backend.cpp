// The recording backend: textures in main memory, draws that change nothing. The front end records the
// calls (graphics_state.cpp); this keeps pixels so loads, captures and saves behave as with a GPU.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/graphics/internal/graphics_state.h"

namespace platform::graphics {
namespace {

struct MemoryTexture {
  int width, height;
  bool alpha;
  std::vector<uint8_t> rgba;
};

// Textures live in a map under handles that count up from 1 and are not reused after a delete.
// Updates, reads, clears and copies on an unknown handle change nothing.
class RecordingBackend final : public Backend {
 public:
  int CreateTexture(int width, int height, const uint8_t* rgba, bool alpha) override {
    MemoryTexture t{width, height, alpha, {}};
    // Without pixels the texture starts as zeros; Opaque then raises alpha to 255 if the texture
    // has none.
    if (rgba) t.rgba.assign(rgba, rgba + size_t(width) * height * 4);
    else t.rgba.assign(size_t(width) * height * 4, 0);
    if (!alpha) Opaque(&t);
    textures_[next_] = std::move(t);
    return next_++;
  }
  void UpdateTexture(const TextureRect& r, const uint8_t* rgba) override {
    MemoryTexture* t = Find(r.texture);
    if (!t) return;
    // The source rows are packed at r.width pixels, while Row steps by the texture's own width.
    // The rectangle must lie inside the texture, as Row uses the coordinates as given.
    for (int y = 0; y < r.height; ++y)
      std::copy_n(rgba + size_t(y) * r.width * 4, size_t(r.width) * 4, Row(*t, r.x, r.y + y));
  }
  void DeleteTexture(int texture) override { textures_.erase(texture); }
  bool ReadTexture(const TextureRect& r, uint8_t* rgba) override {
    MemoryTexture* t = Find(r.texture);
    if (!t) return false;
    for (int y = 0; y < r.height; ++y)
      std::copy_n(Row(*t, r.x, r.y + y), size_t(r.width) * 4, rgba + size_t(y) * r.width * 4);
    return true;
  }
  void SetTarget(int) override {}
  void Clear(int texture, float red, float green, float blue) override {
    MemoryTexture* t = Find(texture);
    if (!t) return;
    // Colours are given from 0 to 1 and truncated, so 0.5 becomes 127. A texture with alpha is
    // cleared to fully transparent.
    const uint8_t px[4] = {uint8_t(red * 255), uint8_t(green * 255), uint8_t(blue * 255), uint8_t(t->alpha ? 0 : 255)};
    for (size_t i = 0; i < t->rgba.size(); i += 4) std::copy_n(px, 4, t->rgba.data() + i);
  }
  void DrawTriangles(const DrawKey&, const Vertex*, int) override {}
  Vertex* QuadStorage(const DrawKey&, int quadCount) override {
    // The same buffer serves each request, and growing it may move it, so a returned pointer holds
    // only until the next call.
    quads_.resize(size_t(quadCount) * 4);
    return quads_.data();
  }
  void Copy(const TextureRect& from, int toTexture, int toX, int toY) override {
    MemoryTexture* src = Find(from.texture);
    MemoryTexture* dst = Find(toTexture);
    if (!src || !dst) return;
    // Going through a separate buffer reads the whole source before anything is written, so
    // overlapping areas of one texture copy correctly.
    std::vector<uint8_t> rows(size_t(from.width) * from.height * 4);
    ReadTexture(from, rows.data());
    UpdateTexture({toTexture, toX, toY, from.width, from.height}, rows.data());
  }
  void Filter(const TextureRect&, const FilterParams&) override {}
  void SetMask(const uint8_t*, int, int) override {}
  void Present(int, bool) override {}
  int WhiteTexture() override {
    // Made on first use and then kept; -1 can mark it as not made because handles start at 1.
    if (white_ < 0) {
      const uint8_t px[4] = {255, 255, 255, 255};
      white_ = CreateTexture(1, 1, px, true);
    }
    return white_;
  }
  void Flush() override {}

 private:
  MemoryTexture* Find(int texture) {
    auto it = textures_.find(texture);
    return it == textures_.end() ? nullptr : &it->second;
  }
  // Byte address of a pixel: in a texture 10 wide, x 3 and y 2 give (2 * 10 + 3) * 4 = 92.
  static uint8_t* Row(MemoryTexture& t, int x, int y) { return t.rgba.data() + (size_t(y) * t.width + x) * 4; }
  static void Opaque(MemoryTexture* t) {
    for (size_t i = 3; i < t->rgba.size(); i += 4) t->rgba[i] = 255;
  }

  std::unordered_map<int, MemoryTexture> textures_;
  std::vector<Vertex> quads_;  // quads are drawn into it and dropped
  int next_ = 1;
  int white_ = -1;
};

}  // namespace

std::unique_ptr<Backend> MakeRecordingBackend() { return std::make_unique<RecordingBackend>(); }

}  // namespace platform::graphics
