#pragma once
// The vertex stream of the OpenGL backend: triangles or quads gathered while the draw key stays the same,
// sent in one draw call when it changes (or before anything that reads or changes the pixels drawn so far).
// A quad is four vertices drawn through a fixed index pattern, so only vertices are written per draw.

#include <GL/glcorearb.h>

#include <cstddef>
#include <memory>

#include "platform/graphics/gl/gl_state_tracker.h"
#include "platform/graphics/internal/backend.h"

namespace platform::graphics {

// A buffer written in turn from its start: each write goes after the last one without waiting for draws that
// still read the earlier part; only a full buffer is replaced by new storage (orphaning).
class StreamBuffer {
 public:
  static constexpr size_t MIN_BYTES = size_t(4) << 20;
  GLuint& Name() { return name_; }
  // Copies the bytes into the bound array buffer and returns their offset in it.
  size_t Write(const void* data, size_t bytes);
  void Reset() { capacity_ = used_ = 0; }

 private:
  GLuint name_ = 0;
  size_t capacity_ = 0, used_ = 0;
};

class QuadBatch {
 public:
  bool Init();
  void Destroy();
  bool Empty() const { return count_ == 0; }
  bool Holds(const DrawKey& key, bool quads) const { return count_ > 0 && quads == quads_ && key == key_; }
  const DrawKey& Key() const { return key_; }
  void Start(const DrawKey& key, bool quads) {
    count_ = 0;
    key_ = key;
    quads_ = quads;
  }
  // Room for `count` more vertices (four a quad in a batch of quads), to be filled by the caller.
  Vertex* Reserve(int count);
  // Draws the gathered vertices with the program and state already set, and empties the batch.
  void Submit(GlStateTracker& state);
  // Draws the given triangles at once (filters, presentation), outside the batch.
  void DrawNow(GlStateTracker& state, const Vertex* v, int count);

 private:
  // Copies the vertices into the vertex stream and returns the index of the first.
  int UploadVertices(GlStateTracker& state, const Vertex* v, int count);
  // Makes the quad index pattern cover at least `quads` quads.
  void CoverQuads(size_t quads);

  GLuint array_ = 0, quadIndices_ = 0;
  size_t indexedQuads_ = 0;
  StreamBuffer stream_;
  DrawKey key_;
  bool quads_ = false;
  std::unique_ptr<Vertex[]> vertices_;  // not value-initialised: every vertex is written before use
  size_t count_ = 0, capacity_ = 0;
};

}  // namespace platform::graphics
