#include "platform/graphics/gl/quad_batch.h"

#include <algorithm>
#include <cstddef>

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
  capacity_ = 0;
  vertices_.clear();
}

void QuadBatch::Upload(GlStateTracker& state, const Vertex* v, int count) {
  state.BindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = size_t(count) * sizeof(Vertex);
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  // New storage each time (orphaning), so the driver need not wait for draws still reading the old one.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), v);
}

void QuadBatch::Submit(GlStateTracker& state) {
  if (vertices_.empty()) return;
  Upload(state, vertices_.data(), int(vertices_.size()));
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  vertices_.clear();
}

void QuadBatch::DrawNow(GlStateTracker& state, const Vertex* v, int count) {
  Upload(state, v, count);
  glDrawArrays(GL_TRIANGLES, 0, count);
}

}  // namespace platform::graphics
