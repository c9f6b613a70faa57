#pragma once
// Where a placed glyph image lands on the target: the transform of a string or a character (zoom and turn
// about a pivot) and the corners it gives. Internal to the font files.

#include <cstdint>
#include <string_view>

#include "platform/font/string_layout.h"
#include "platform/graphics/image_quads.h"

namespace platform {

// Maps a point of the string (its own unscaled pixels) to the target.
struct StringTransform {
  double x = 0, y = 0;              // where the pivot goes
  double centerX = 0, centerY = 0;  // the pivot in the string
  double zoomX = 1, zoomY = 1;
  double cos = 1, sin = 0;
};

// The corners of a glyph image on the target and its source rectangle.
inline void PlaceQuad(const PlacedGlyph& g, const StringTransform& t, ImageQuad* q) {
  const double x0 = (g.x - t.centerX) * t.zoomX, x1 = (g.x + g.width - t.centerX) * t.zoomX;
  const double y0 = (g.y - t.centerY) * t.zoomY, y1 = (g.y + g.height - t.centerY) * t.zoomY;
  if (t.sin == 0 && t.cos == 1) {
    q->x[0] = q->x[2] = float(t.x + x0);
    q->x[1] = q->x[3] = float(t.x + x1);
    q->y[0] = q->y[1] = float(t.y + y0);
    q->y[2] = q->y[3] = float(t.y + y1);
  } else {
    const double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) {
      q->x[k] = float(t.x + xs[k] * t.cos - ys[k] * t.sin);
      q->y[k] = float(t.y + xs[k] * t.sin + ys[k] * t.cos);
    }
  }
  q->srcX = g.srcX;
  q->srcY = g.srcY;
  q->srcWidth = g.width;
  q->srcHeight = g.height;
}

}  // namespace platform

namespace platform {

// Records a string draw (a character's, for the glyph draws) under the recording backend.
void RecordStringTransform(const char* function, std::string_view text, uint32_t color, int handle,
                           uint32_t edgeColor, const StringTransform& t, double angle);

}  // namespace platform
