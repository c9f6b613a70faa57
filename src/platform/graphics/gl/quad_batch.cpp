#include "platform/graphics/gl/quad_batch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gl/gl_api.h"
#include "platform/graphics/gl/shaders.h"

namespace platform::graphics {

using namespace platform::gl;

size_t StreamBuffer::Write(const void* data, size_t bytes) {
  if (used_ + bytes > capacity_) {
    capacity_ = std::max({capacity_, bytes, MIN_BYTES});
    glBufferData(target_, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    used_ = 0;
  }
  void* to = glMapBufferRange(target_, GLintptr(used_), GLsizeiptr(bytes),
                              GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (to) {
    std::memcpy(to, data, bytes);
    glUnmapBuffer(target_);
  } else {
    glBufferSubData(target_, GLintptr(used_), GLsizeiptr(bytes), data);
  }
  const size_t offset = used_;
  used_ += bytes;
  return offset;
}

bool QuadBatch::Init() {
  vertexStream_.Init(GL_ARRAY_BUFFER);
  indexStream_.Init(GL_ELEMENT_ARRAY_BUFFER);
  glGenVertexArrays(1, &array_);
  glGenBuffers(1, &vertexStream_.Name());
  glGenBuffers(1, &indexStream_.Name());
  if (!array_ || !vertexStream_.Name() || !indexStream_.Name()) return false;
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexStream_.Name());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream_.Name());  // kept by the vertex array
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
  glBindVertexArray(0);
  vertices_.reserve(4 * 4096);
  indices_.reserve(6 * 4096);
  return true;
}

void QuadBatch::Destroy() {
  for (StreamBuffer* s : {&vertexStream_, &indexStream_}) {
    if (s->Name()) glDeleteBuffers(1, &s->Name());
    s->Name() = 0;
    s->Reset();
  }
  if (array_) glDeleteVertexArrays(1, &array_);
  array_ = 0;
  vertices_.clear();
  indices_.clear();
}

void QuadBatch::AppendTriangles(const Vertex* v, int count) {
  const uint32_t base = uint32_t(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + count);
  for (int i = 0; i < count; ++i) indices_.push_back(base + uint32_t(i));
}

void QuadBatch::AppendQuads(const Vertex* corners, int quadCount) {
  uint32_t base = uint32_t(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + size_t(quadCount) * 4);
  for (int q = 0; q < quadCount; ++q, base += 4)
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
}

int QuadBatch::UploadVertices(GlStateTracker& state, const Vertex* v, int count) {
  state.BindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexStream_.Name());
  return int(vertexStream_.Write(v, size_t(count) * sizeof(Vertex)) / sizeof(Vertex));
}

void QuadBatch::Submit(GlStateTracker& state) {
  if (vertices_.empty()) return;
  const int first = UploadVertices(state, vertices_.data(), int(vertices_.size()));
  const size_t offset = indexStream_.Write(indices_.data(), indices_.size() * sizeof(uint32_t));
  glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(offset), first);
  vertices_.clear();
  indices_.clear();
}

void QuadBatch::DrawNow(GlStateTracker& state, const Vertex* v, int count) {
  const int first = UploadVertices(state, v, count);
  glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace platform::graphics
