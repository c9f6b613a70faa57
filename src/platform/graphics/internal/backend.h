#pragma once
// What the drawing front end asks of a backend: textures addressed by backend ids, one draw target at a
// time, triangles with a draw key, copies, filters, the mask and presentation. Internal to the graphics layer.

#include <cstdint>
#include <memory>

namespace platform::graphics {

// A vertex in target pixels (y down), texture coordinates 0..1, colour = brightness (rgb) and the blend
// parameter (a), `opaque` 255 to ignore the texture's alpha, rule-image coordinates for the rule blend.
// `opaque` 128 marks a two-tone glyph: the texture's alpha at (u, v) is the body's coverage, at (ruleU, ruleV)
// the edge's; the body is drawn over the edge in one quad, the pad bytes holding the edge colour. Other
// vertices drawn with BLEND_SHARED mark an additive draw with pad0 = 255.
struct Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
  uint8_t opaque, pad0, pad1, pad2;
  float ruleU, ruleV;
};

// The blend state that alpha draws, additive draws (not of two-tone glyphs) and draws without blending on a
// target without alpha share, so that they batch together: the shader writes premultiplied colour, with the
// alpha of an alpha draw, or 0 for a vertex marked additive, under the blend factors (1, 1 - source alpha).
constexpr int BLEND_SHARED = -100;

// Everything that must be equal for draws to share one batch (besides the target).
struct DrawKey {
  int texture = -1;
  int blendMode = 0;
  bool bilinear = false;
  bool useMask = false;
  int ruleTexture = -1;  // the rule blend's rule image, -1 for none
  float ruleBorder = 0, ruleRange = 1;
  bool operator==(const DrawKey&) const = default;
};

enum class FilterKind { HSB, GAUSS, INVERT, LEVELS };
struct FilterParams {
  FilterKind kind;
  int p[5] = {0, 0, 0, 0, 0};
};

struct TextureRect {
  int texture, x, y, width, height;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // rgba may be null: transparent black (opaque black without alpha). -1 on failure.
  virtual int CreateTexture(int width, int height, const uint8_t* rgba, bool alpha) = 0;
  virtual void UpdateTexture(const TextureRect& r, const uint8_t* rgba) = 0;
  virtual void DeleteTexture(int texture) = 0;
  virtual bool ReadTexture(const TextureRect& r, uint8_t* rgba) = 0;
  virtual void SetTarget(int texture) = 0;
  virtual void Clear(int texture, float red, float green, float blue) = 0;
  virtual void DrawTriangles(const DrawKey& key, const Vertex* vertices, int count) = 0;
  // Room for quads drawn with the key, four corners each (top left, top right, bottom left, bottom right;
  // triangles (0, 1, 2) and (1, 3, 2)). The caller fills every corner before its next call to the backend.
  virtual Vertex* QuadStorage(const DrawKey& key, int quadCount) = 0;
  virtual void Copy(const TextureRect& from, int toTexture, int toX, int toY) = 0;
  virtual void Filter(const TextureRect& r, const FilterParams& params) = 0;
  // The mask screen's values (0 or 1, rows top first); null removes it.
  virtual void SetMask(const uint8_t* values, int width, int height) = 0;
  // Shows the texture in the window (the screen's place from display/screen_fit.h) and swaps.
  virtual void Present(int texture, bool bilinear) = 0;
  // Reads the window's drawable (width x height, rows top first) as the last Present left it; false where
  // there is none.
  virtual bool ReadWindow(uint8_t*, int, int) { return false; }
  virtual int WhiteTexture() = 0;  // 1 x 1 opaque white, for shapes
  virtual void Flush() = 0;
};

// The OpenGL backend over the main window's context (nullptr when it cannot start), and the recording one.
std::unique_ptr<Backend> MakeGlBackend();
std::unique_ptr<Backend> MakeRecordingBackend();

}  // namespace platform::graphics
