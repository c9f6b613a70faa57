/*
 * Draws a two-colour gradient as a small number of solid boxes. DrawStripGradient works out which
 * strips can be seen, then walks them in runs: NextChange finds where a run of one colour ends and
 * StripGradientColor gives its colour. The boxes gather in one vertex list and go to the backend
 * in a single call. NextChange and StripGradientColor must round alike, or a run would cover
 * strips of different colours.
 */
#include "platform/graphics/strip_gradient.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/graphics/internal/graphics_state.h"
#include "platform/graphics/internal/quad_emit.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

// C++ division rounds toward zero, so -5 / 10 gives 0; this gives -1, as strips before the origin
// need.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The first strip after `i` whose colour differs from strip i on any channel (n when none does).
int64_t NextChange(uint32_t c1, uint32_t c2, int64_t i, int64_t n) {
  int64_t next = n;
  for (int shift : {16, 8, 0}) {
    const int64_t d = std::llabs(int64_t{Channel(c1, shift)} - Channel(c2, shift));
    if (d == 0) continue;
    // With channels 200 and 100 and n = 250, d is 100. At strip 0 the step is 0, and step 1 starts
    // at 250 / 100 rounded up, strip 3.
    const int64_t m = i * d / n;                       // the channel's step at strip i
    next = std::min(next, ((m + 1) * n + d - 1) / d);  // the first strip of step m + 1
  }
  return std::max(next, i + 1);
}

// One box of the gradient in a colour, as two triangles into `out`.
void Box(float x1, float y1, float x2, float y2, uint32_t color, const DrawState& d,
         std::vector<graphics::Vertex>* out) {
  const uint8_t r = uint8_t(Channel(color, 16) * d.red / 255), g = uint8_t(Channel(color, 8) * d.green / 255);
  const uint8_t b = uint8_t(Channel(color, 0) * d.blue / 255), a = graphics::VertexAlpha(d);
  const uint8_t additive = graphics::AdditiveMark(d);
  const float xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  for (int k : {0, 1, 2, 1, 3, 2})
    out->push_back(graphics::Vertex{xs[k], ys[k], 0.5f, 0.5f, r, g, b, a, 255, additive, 0, 0, 0, 0});
}

}  // namespace

uint32_t StripGradientColor(uint32_t c1, uint32_t c2, int64_t i, int64_t n) {
  if (n < 1) return c2;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int64_t a = Channel(c1, shift), b = Channel(c2, shift);
    // For i from 0 to n the result stays between a and b, so no channel spills into its neighbour.
    // From 0 to 255 with n = 2, strip 1 gets 0 + 127.
    out |= uint32_t(a - i * (a - b) / n) << shift;
  }
  return out;
}

int DrawStripGradient(int left, int top, int right, int bottom, uint32_t c1, uint32_t c2, int64_t n,
                      int stripSize, bool vertical) {
  graphics::Record("DrawStripGradient", -1,
                   {double(left), double(top), double(right), double(bottom), double(c1), double(c2),
                    double(n), double(stripSize), double(vertical)});
  graphics::GraphicsState* g = graphics::Gfx();
  if (!g) return 0;
  // A size below 1 would divide by zero in FloorDiv or turn the strips around.
  const int64_t s = std::max(1, stripSize);
  int targetW = 0, targetH = 0;
  graphics::TargetSize(*g, &targetW, &targetH);
  // Along the gradient: strips start at `from`; the visible part of the axis is 0..extent.
  const int64_t from = vertical ? top : left, to = vertical ? bottom : right,
                extent = vertical ? targetH : targetW;
  const auto place = [&](int64_t a, int64_t b, uint32_t color, std::vector<graphics::Vertex>* out) {
    if (vertical) {
      Box(float(left), float(a), float(right), float(b), color, g->draw, out);
    } else {
      Box(float(a), float(top), float(b), float(bottom), color, g->draw, out);
    }
  };
  static NeverDestroyed<std::vector<graphics::Vertex>> kept;  // drawing may outlast the exit handlers
  std::vector<graphics::Vertex>& vertices = kept.Get();
  vertices.clear();
  n = std::max<int64_t>(n, 0);
  // With from = -25, s = 10 and an extent of 640, strip 2 (-5 to 5) is the first and strip 66 (635
  // to 645) the last drawn.
  const int64_t first = std::clamp<int64_t>(FloorDiv(-from, s), 0, n);
  const int64_t last = std::clamp<int64_t>(FloorDiv(extent - from, s) + 1, 0, n);  // strips first..last-1
  for (int64_t i = first; i < last;) {
    // Each channel changes at most 255 times, so there are at most 766 runs however large n is.
    const int64_t next = std::min(last, NextChange(c1, c2, i, n));
    place(from + i * s, from + next * s, StripGradientColor(c1, c2, i, n), &vertices);
    i = next;
  }
  const int64_t end = from + n * s;
  // With left 0, right 100 and 8 strips of 10, this fills 80 to 100.
  if (end < to) place(std::max<int64_t>(end, -1), std::min<int64_t>(to, extent + 1), c2, &vertices);
  if (!vertices.empty()) {
    g->backend->DrawTriangles(graphics::CurrentKey(*g, g->backend->WhiteTexture()), vertices.data(),
                              int(vertices.size()));
  }
  return 1;
}

}  // namespace platform
