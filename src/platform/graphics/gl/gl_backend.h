#pragma once
// The OpenGL 3.3 core backend: textures (screens have framebuffers), the quad batch, the mask texture, the
// filter passes and the presentation of the back buffer to the window. Internal to the graphics layer.

#include <string>
#include <unordered_map>

#include "platform/graphics/gl/quad_batch.h"
#include "platform/graphics/gl/shaders.h"
#include "platform/graphics/gl/textures.h"
#include "platform/graphics/internal/backend.h"

namespace platform::graphics {

class GlBackend final : public Backend {
 public:
  bool Init(std::string* error);
  ~GlBackend() override;

  int CreateTexture(int width, int height, const uint8_t* rgba, bool alpha) override;
  void UpdateTexture(const TextureRect& r, const uint8_t* rgba) override;
  void DeleteTexture(int texture) override;
  bool ReadTexture(const TextureRect& r, uint8_t* rgba) override;
  void SetTarget(int texture) override;
  void Clear(int texture, float red, float green, float blue) override;
  void DrawTriangles(const DrawKey& key, const Vertex* vertices, int count) override;
  Vertex* QuadStorage(const DrawKey& key, int quadCount) override;
  void Copy(const TextureRect& from, int toTexture, int toX, int toY) override;
  void Filter(const TextureRect& r, const FilterParams& params) override;
  void SetMask(const uint8_t* values, int width, int height) override;
  void Present(int texture, bool bilinear) override;
  bool ReadWindow(uint8_t* rgba, int width, int height) override;
  int WhiteTexture() override { return white_; }
  void Flush() override;

 private:
  GlTexture* Find(int texture);
  // Flushes the batch unless it holds the key, and starts one for the key.
  void Batch(const DrawKey& key, bool quads);
  // Binds a texture's framebuffer as the draw target with its viewport; false when it has none.
  bool BindTarget(GlTexture& t);
  void ApplyKey(const DrawKey& key, const GlTexture& target);
  // One filter pass from a rectangle into a scratch texture of its size (defined in gl_filters.cpp).
  struct PassSource {
    GlTexture* texture;
    int x, y, width, height;
  };
  void FilterPass(int kind, const PassSource& from, GlTexture& into, const float params[4], int dirX, int dirY,
                  float sigma, int radius);
  void Blit(GlTexture& from, int fromX, int fromY, int width, int height, GlTexture& to, int toX, int toY);
  void SetQuadUniforms(float targetW, float targetH, int output, int useMask, int ruleOn, float border,
                       float range);
  bool Scratch(int index, int width, int height, GlTexture** out);

  GlStateTracker state_;
  QuadProgram quad_;
  FilterProgram filter_;
  QuadBatch batch_;
  GLuint samplers_[2] = {0, 0};  // nearest, bilinear
  std::unordered_map<int, GlTexture> textures_;
  int nextTexture_ = 1;
  int target_ = -1;
  int white_ = -1;
  GlTexture mask_;
  GlTexture scratch_[2];  // filter passes
  // Uniform values last set in the quad program.
  int lastOutput_ = -1, lastUseMask_ = -1, lastRuleOn_ = -1;
  float lastBorder_ = -1, lastRange_ = -1, lastTargetW_ = -1, lastTargetH_ = -1;
};

}  // namespace platform::graphics
