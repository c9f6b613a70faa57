#pragma once
// The vertex stream of the OpenGL backend: triangles and quads gathered while the draw key stays the same,
// sent in one indexed draw call when it changes (or before anything that reads or changes the pixels drawn so
// far). A quad is four vertices and six indices.

#include <GL/glcorearb.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/gl/gl_state_tracker.h"
#include "platform/graphics/internal/backend.h"

namespace platform::graphics {

// A buffer written in turn from its start: each write goes after the last one without waiting for draws that
// still read the earlier part; only a full buffer is replaced by new storage (orphaning).
class StreamBuffer {
 public:
  static constexpr size_t MIN_BYTES = size_t(4) << 20;
  void Init(GLenum target) { target_ = target; }
  GLuint& Name() { return glBufferName_; }
  // Copies the bytes into the bound buffer and returns their offset in it.
  size_t Write(const void* data, size_t bytes);
  void Reset() { capacity_ = used_ = 0; }

 private:
  GLenum target_ = 0;
  GLuint glBufferName_ = 0;
  size_t capacity_ = 0, used_ = 0;
};

class QuadBatch {
 public:
  bool Init();
  void Destroy();
  bool Empty() const { return vertices_.empty(); }
  bool Holds(const DrawKey& key) const { return !vertices_.empty() && key == key_; }
  const DrawKey& Key() const { return key_; }
  void Start(const DrawKey& key) {
    vertices_.clear();
    indices_.clear();
    key_ = key;
  }
  void AppendTriangles(const Vertex* v, int count);
  // Corners in the order top left, top right, bottom left, bottom right; triangles (0, 1, 2) and (1, 3, 2).
  void AppendQuads(const Vertex* corners, int quadCount);
  // Draws the gathered triangles with the program and state already set, and empties the batch.
  void Submit(GlStateTracker& state);
  // Draws the given triangles at once (filters, presentation), outside the batch.
  void DrawNow(GlStateTracker& state, const Vertex* v, int count);

 private:
  // Copies the vertices into the vertex stream and returns the index of the first.
  int UploadVertices(GlStateTracker& state, const Vertex* v, int count);

  GLuint array_ = 0;
  StreamBuffer vertexStream_, indexStream_;
  DrawKey key_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace platform::graphics
