/*
 * Pads a bare coverage bitmap and grows the edge image from it. PlaceBody sets the size and offset
 * first, then fills the body, then has BuildEdge spread that body into the padding, so the order
 * of the steps matters.
 */
#include "platform/font/glyph_image.h"

#include <algorithm>
#include <tuple>

namespace platform {

bool GlyphStyle::operator<(const GlyphStyle& o) const {
  return std::tie(faceId, size, thickness, edge, antialias) <
         std::tie(o.faceId, o.size, o.thickness, o.edge, o.antialias);
}

void BuildEdge(GlyphImage* glyph, int radius) {
  const int w = glyph->width, h = glyph->height;
  glyph->edge.assign(size_t(w) * h, 0);
  if (radius <= 0) return;
  // Offsets of a round pen; r*r + r makes radius 1 a full 3x3 square and larger radii round.
  std::vector<std::pair<int, int>> pen;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      // At radius 2 the limit is 6: offset (1, 2) gives 5 and is in the pen, (2, 2) gives 8 and is
      // out.
      if (dx * dx + dy * dy <= radius * radius + radius) pen.emplace_back(dx, dy);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t coverage = glyph->body[size_t(y) * w + x];
      if (coverage == 0) continue;
      for (auto [dx, dy] : pen) {
        int tx = x + dx, ty = y + dy;
        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
        uint8_t& target = glyph->edge[size_t(ty) * w + tx];
        // Where several pen stamps overlap the strongest coverage wins, so the scan order does not
        // matter and soft body pixels give a soft edge.
        target = std::max(target, coverage);
      }
    }
  }
}

void PlaceBody(GlyphImage* glyph, const uint8_t* bitmap, int pitch, int bw, int bh, int bodyLeft, int bodyTop,
               int radius) {
  // A bitmap without pixels gets no padding either: the image becomes 0 x 0 and the function
  // returns before copying.
  glyph->width = bw > 0 && bh > 0 ? bw + 2 * radius : 0;
  glyph->height = bw > 0 && bh > 0 ? bh + 2 * radius : 0;
  glyph->left = bodyLeft - radius;
  glyph->top = bodyTop - radius;
  glyph->body.assign(size_t(glyph->width) * glyph->height, 0);
  glyph->edge.clear();
  if (glyph->width == 0) return;
  for (int y = 0; y < bh; ++y) {
    std::copy(bitmap + size_t(y) * pitch, bitmap + size_t(y) * pitch + bw,
              glyph->body.begin() + size_t(y + radius) * glyph->width + radius);
  }
  if (radius > 0) BuildEdge(glyph, radius);
}

}  // namespace platform
