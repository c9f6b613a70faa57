/*
 * Gathers vertices in ordinary memory and sends them to OpenGL through one streaming buffer. The
 * caller starts a batch with a key, fills the room that Reserve returns, and calls Submit once
 * program and state are set. DrawNow shares the upload path but leaves the gathered vertices
 * alone. Init must come first, with a current context.
 */
#include "platform/graphics/gl/quad_batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/gl/shaders.h"

namespace platform::graphics {

using namespace platform::gl;

namespace {
// Counts both batched and immediate draws, and is not reset here.
uint64_t drawCalls = 0;
}  // namespace

// The target buffer must be bound to GL_ARRAY_BUFFER already.
size_t StreamBuffer::Write(const void* data, size_t bytes) {
  if (used_ + bytes > capacity_) {
    capacity_ = std::max({capacity_, bytes, MIN_BYTES});
    // New storage under the same name: draws in flight keep the old storage, and the attribute
    // pointers stay valid.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    used_ = 0;
  }
  // Unsynchronized mapping works because this range has not been written since the storage was
  // made.
  void* to = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(used_), GLsizeiptr(bytes),
                              GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (to) {
    std::memcpy(to, data, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(used_), GLsizeiptr(bytes), data);
  }
  const size_t offset = used_;
  used_ += bytes;
  return offset;
}

bool QuadBatch::Init() {
  glGenVertexArrays(1, &array_);
  glGenBuffers(1, &stream_.Name());
  glGenBuffers(1, &quadIndices_);
  if (!array_ || !stream_.Name() || !quadIndices_) return false;
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.Name());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);  // kept by the vertex array
  const GLsizei stride = sizeof(Vertex);
  glVertexAttribPointer(ATTRIB_POS, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glVertexAttribPointer(ATTRIB_FLAGS, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, opaque)));
  glVertexAttribPointer(ATTRIB_RULE_UV, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, ruleU)));
  for (GLuint a : {ATTRIB_POS, ATTRIB_UV, ATTRIB_COLOR, ATTRIB_FLAGS, ATTRIB_RULE_UV}) glEnableVertexAttribArray(a);
  CoverQuads(4096);
  // Leaves binding 0, which is what a new state tracker assumes.
  glBindVertexArray(0);
  return true;
}

void QuadBatch::Destroy() {
  if (stream_.Name()) glDeleteBuffers(1, &stream_.Name());
  if (quadIndices_) glDeleteBuffers(1, &quadIndices_);
  if (array_) glDeleteVertexArrays(1, &array_);
  stream_.Name() = quadIndices_ = array_ = 0;
  stream_.Reset();
  indexedQuads_ = count_ = 0;
}

// The index buffer binding belongs to the vertex array, so that must be bound here. Growth at
// least doubles: needing 5000 quads after 4096 builds 8192.
void QuadBatch::CoverQuads(size_t quads) {
  if (quads <= indexedQuads_) return;
  quads = std::max(quads, indexedQuads_ * 2);
  std::vector<uint32_t> indices;
  indices.reserve(quads * 6);
  // The second quad gets 4, 5, 6, 5, 7, 6, two triangles sharing the edge 5-6.
  for (uint32_t base = 0; base < quads * 4; base += 4)
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  indexedQuads_ = quads;
}

// Growing moves the vertices, so a pointer from an earlier call is no longer valid.
Vertex* QuadBatch::Reserve(int count) {
  const size_t needed = count_ + size_t(count);
  if (needed > capacity_) {
    const size_t grown = std::max({needed, capacity_ * 2, size_t(4 * 4096)});
    std::unique_ptr<Vertex[]> bigger(new Vertex[grown]);
    std::copy_n(vertices_.get(), count_, bigger.get());
    vertices_ = std::move(bigger);
    capacity_ = grown;
  }
  Vertex* room = vertices_.get() + count_;
  count_ = needed;
  return room;
}

int QuadBatch::UploadVertices(GlStateTracker& state, const Vertex* v, int count) {
  state.BindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.Name());
  // The division is exact because every write to this stream is a whole number of vertices.
  return int(stream_.Write(v, size_t(count) * sizeof(Vertex)) / sizeof(Vertex));
}

void QuadBatch::Submit(GlStateTracker& state) {
  if (count_ == 0) return;
  const int first = UploadVertices(state, vertices_.get(), int(count_));
  if (quads_) {
    CoverQuads(count_ / 4);
    // The indices start at 0 and first shifts them: with first = 600, index 0 reads vertex 600.
    // Eight vertices give twelve indices.
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(count_ / 4 * 6), GL_UNSIGNED_INT, nullptr, first);
  } else {
    glDrawArrays(GL_TRIANGLES, first, GLsizei(count_));
  }
  ++drawCalls;
  count_ = 0;
}

void QuadBatch::DrawNow(GlStateTracker& state, const Vertex* v, int count) {
  const int first = UploadVertices(state, v, count);
  glDrawArrays(GL_TRIANGLES, first, count);
  ++drawCalls;
}

}  // namespace platform::graphics

// The difference between two readings is the number of draws made in between.
uint64_t platform::DrawCallCount() { return platform::graphics::drawCalls; }
