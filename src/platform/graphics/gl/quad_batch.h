#pragma once
// The vertex stream of the OpenGL backend: triangles gathered while the draw key stays the same, sent in one
// draw call when it changes (or before anything that reads or changes the pixels drawn so far).

#include <GL/glcorearb.h>

#include <vector>

#include "platform/graphics/gl/gl_state_tracker.h"
#include "platform/graphics/internal/backend.h"

namespace platform::graphics {

class QuadBatch {
 public:
  bool Init();
  void Destroy();
  bool Empty() const { return vertices_.empty(); }
  bool Holds(const DrawKey& key) const { return !vertices_.empty() && key == key_; }
  const DrawKey& Key() const { return key_; }
  void Start(const DrawKey& key) {
    vertices_.clear();
    key_ = key;
  }
  void Append(const Vertex* v, int count) { vertices_.insert(vertices_.end(), v, v + count); }
  // Draws the gathered triangles with the program and state already set, and empties the batch.
  void Submit(GlStateTracker& state);
  // Draws the given triangles at once (filters, presentation), outside the batch.
  void DrawNow(GlStateTracker& state, const Vertex* v, int count);

 private:
  static constexpr size_t RING_BYTES = size_t(4) << 20;
  // Copies the vertices into the buffer and returns the index of the first.
  int Upload(GlStateTracker& state, const Vertex* v, int count);

  GLuint array_ = 0, buffer_ = 0;
  size_t capacity_ = 0, used_ = 0;  // bytes of the buffer, bytes written since it was last replaced
  DrawKey key_;
  std::vector<Vertex> vertices_;
};

}  // namespace platform::graphics
