#include "platform/graphics/gl/quad_batch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gl/gl_api.h"
#include "platform/graphics/gl/shaders.h"

namespace platform::graphics {

using namespace platform::gl;

bool QuadBatch::Init() {
  glGenVertexArrays(1, &array_);
  glGenBuffers(1, &buffer_);
  if (!array_ || !buffer_) return false;
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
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
  vertices_.reserve(6 * 4096);
  return true;
}

void QuadBatch::Destroy() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (array_) glDeleteVertexArrays(1, &array_);
  buffer_ = array_ = 0;
  capacity_ = used_ = 0;
  vertices_.clear();
}

int QuadBatch::Upload(GlStateTracker& state, const Vertex* v, int count) {
  state.BindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = size_t(count) * sizeof(Vertex);
  // Vertices go after the ones already drawn, without waiting for those draws; only a full buffer is
  // replaced by new storage (orphaning), and the buffer grows when one batch does not fit.
  if (used_ + bytes > capacity_) {
    capacity_ = std::max({capacity_, bytes, RING_BYTES});
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    used_ = 0;
  }
  void* to = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(used_), GLsizeiptr(bytes),
                              GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (to) {
    std::memcpy(to, v, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(used_), GLsizeiptr(bytes), v);
  }
  const int first = int(used_ / sizeof(Vertex));
  used_ += bytes;
  return first;
}

void QuadBatch::Submit(GlStateTracker& state) {
  if (vertices_.empty()) return;
  const int first = Upload(state, vertices_.data(), int(vertices_.size()));
  glDrawArrays(GL_TRIANGLES, first, GLsizei(vertices_.size()));
  vertices_.clear();
}

void QuadBatch::DrawNow(GlStateTracker& state, const Vertex* v, int count) {
  const int first = Upload(state, v, count);
  glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace platform::graphics
