/*
 * Turns image and shape calls into corners or triangles and passes them to the emit functions for
 * the current graphics state. An image call looks up its size with SizeOf, places four corners and
 * goes through ImagePart; a shape call gathers x, y pairs in a vector and goes through Solid. Each
 * Draw function first hands its arguments to Record as the caller gave them, before any check,
 * swap or clamp, so a call that then returns 0 has been recorded as well. Without a graphics state
 * nothing is emitted and the result is 0.
 */
#include "platform/graphics/draw.h"
#include "platform/graphics/draw_stats.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/internal/quad_emit.h"

namespace platform {
namespace {

using graphics::Corners;
using graphics::Gfx;
using graphics::GraphicsState;

// The order is top left, top right, bottom left, bottom right, the order DrawFourCorner takes its
// points in; Turned keeps it, so source and target corners still match after a turn.
Corners RectCorners(float x1, float y1, float x2, float y2) { return Corners{{x1, x2, x1, x2}, {y1, y1, y2, y2}}; }

// Corners of the local rectangle (lx1, ly1)-(lx2, ly2) turned by angle about the origin and moved to (x, y).
Corners Turned(float lx1, float ly1, float lx2, float ly2, double angle, float x, float y) {
  // With y pointing down, a positive angle turns clockwise: at a quarter turn c is 0 and s is 1,
  // so local (1, 0) lands at (x, y + 1).
  const double c = std::cos(angle), s = std::sin(angle);
  Corners out = RectCorners(lx1, ly1, lx2, ly2);
  for (int i = 0; i < 4; ++i) {
    // Both coordinates are read before either is written, because each result needs the old pair.
    const double dx = out.x[i], dy = out.y[i];
    out.x[i] = float(x + dx * c - dy * s);
    out.y[i] = float(y + dx * s + dy * c);
  }
  return out;
}

// Triangles of a quad strip between two polylines of equal length.
void Band(const std::vector<float>& outer, const std::vector<float>& inner, std::vector<float>* xy) {
  // Two floats make a point, and n points make n - 1 quads. inner must hold at least as many
  // points as outer, since only outer's length is looked at.
  const size_t n = outer.size() / 2;
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty polyline.
  for (size_t i = 0; i + 1 < n; ++i) {
    const float quad[8] = {outer[i * 2], outer[i * 2 + 1], outer[i * 2 + 2], outer[i * 2 + 3],
                           inner[i * 2], inner[i * 2 + 1], inner[i * 2 + 2], inner[i * 2 + 3]};
    // Points 0 and 1 lie on the outer line, 2 and 3 on the inner; the two triangles share the
    // diagonal from 1 to 2.
    for (int k : {0, 1, 2, 1, 3, 2}) {
      xy->push_back(quad[k * 2]);
      xy->push_back(quad[k * 2 + 1]);
    }
  }
}

// A line as a quad of the given thickness between pixel centres.
void LineQuad(float x1, float y1, float x2, float y2, float thickness, std::vector<float>* xy) {
  const float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  // Equal end points give no direction to divide by, so nothing is appended.
  if (len <= 0) return;
  // (nx, ny) is the line's normal at half the thickness. A line going right with thickness 1 gets
  // (0, 0.5), so its quad reaches half a pixel to either side.
  const float nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
  Band({x1 + nx, y1 + ny, x2 + nx, y2 + ny}, {x1 - nx, y1 - ny, x2 - nx, y2 - ny}, xy);
}

// The top edge serves as the outer line and the bottom edge as the inner one, which makes exactly
// one quad. The far edges x2 and y2 are exclusive in pixels.
void BoxQuad(float x1, float y1, float x2, float y2, std::vector<float>* xy) {
  Band({x1, y1, x2, y1}, {x1, y2, x2, y2}, xy);
}



// Draws the source rectangle of an image onto the corners, or fails for a bad handle.
int ImagePart(int image, const Corners& c, float sx, float sy, float sw, float sh, bool transparent) {
  GraphicsState* g = Gfx();
  return g && graphics::EmitImageQuad(*g, image, c, sx, sy, sw, sh, transparent) ? 1 : 0;
}

// Gives the size in image pixels. On false, w and h are left unset, so callers must test the
// result before using them.
bool SizeOf(int image, float* w, float* h) {
  GraphicsState* g = Gfx();
  const graphics::ImageInfo* info = g ? graphics::FindImage(*g, image) : nullptr;
  if (!info) return false;
  *w = float(info->width);
  *h = float(info->height);
  return true;
}

// xy holds x, y pairs with three points to a triangle. An empty list still returns 1; only a
// missing graphics state gives 0.
int Solid(const std::vector<float>& xy, uint32_t color) {
  GraphicsState* g = Gfx();
  if (!g) return 0;
  graphics::EmitSolidTriangles(*g, xy.data(), int(xy.size() / 2), color);
  return 1;
}

// Segments of an ellipse's outline, by its size.
int EllipseSegments(float rx, float ry) { return std::clamp(int((rx + ry) * 1.5f), 12, 360); }

// Points of an ellipse in n segments, closed (the first point repeated at the end).
std::vector<float> EllipsePoints(float cx, float cy, float rx, float ry, int n) {
  std::vector<float> points;
  for (int i = 0; i <= n; ++i) {
    // i % n brings the last point back to angle 0, so it equals the first exactly and rounding
    // leaves no gap in the ring. The result has n + 1 points.
    const double a = 2 * M_PI * (i % n) / n;
    points.push_back(float(cx + rx * std::cos(a)));
    points.push_back(float(cy + ry * std::sin(a)));
  }
  return points;
}

// Tiles of the tiled draw in the rectangle's own frame (origin at its centre), each clipped to it.
void TileQuads(int image, float left, float top, float right, float bottom, float phaseX, float phaseY,
               float tileW, float tileH, float imageW, float imageH, double angle, bool transparent) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  // (ox, oy) is the corner of one tile in the endless grid; a positive phase moves the grid left
  // and up.
  const float ox = left - phaseX, oy = top - phaseY;
  // Steps back or forward by whole tiles to the one that covers the left edge. With left 0 and
  // tileW 32, phase 10 gives ox -10 and firstX -10; phase -10 gives ox 10, floor(-10 / 32) = -1
  // and firstX -22.
  const float firstX = ox + std::floor((left - ox) / tileW) * tileW;
  const float firstY = oy + std::floor((top - oy) / tileH) * tileH;
  for (float ty = firstY; ty < bottom; ty += tileH) {
    const float y1 = std::max(ty, top), y2 = std::min(ty + tileH, bottom);
    for (float tx = firstX; tx < right; tx += tileW) {
      const float x1 = std::max(tx, left), x2 = std::min(tx + tileW, right);
      // The part cut off a tile is cut off the source too, scaled back to image pixels. A 32 wide
      // tile of a 16 wide image starting at -10 has x1 = 0, so sx = 10 / 32 * 16 = 5.
      const float sx = (x1 - tx) / tileW * imageW, sy = (y1 - ty) / tileH * imageH;
      const float sw = (x2 - x1) / tileW * imageW, sh = (y2 - y1) / tileH * imageH;
      // Clipping is done before the turn, in the unturned rectangle. Every piece turns about the
      // same centre (cx, cy), so the pieces still meet.
      ImagePart(image, Turned(x1 - cx, y1 - cy, x2 - cx, y2 - cy, angle, cx, cy), sx, sy, sw, sh, transparent);
    }
  }
}

}  // namespace

// Clamping keeps a channel from spilling into its neighbour: (300, -5, 16) gives 0xFF0010.
uint32_t MakeColor(int red, int green, int blue) {
  return uint32_t(std::clamp(red, 0, 255)) << 16 | uint32_t(std::clamp(green, 0, 255)) << 8 |
         uint32_t(std::clamp(blue, 0, 255));
}

int DrawImage(int x, int y, int image, bool transparent) {
  graphics::Record("DrawImage", image, {double(x), double(y), double(transparent)});
  float w, h;
  return SizeOf(image, &w, &h) ? ImagePart(image, RectCorners(x, y, x + w, y + h), 0, 0, w, h, transparent) : 0;
}

int DrawImageF(float x, float y, int image, bool transparent) {
  graphics::Record("DrawImageF", image, {x, y, double(transparent)});
  float w, h;
  return SizeOf(image, &w, &h) ? ImagePart(image, RectCorners(x, y, x + w, y + h), 0, 0, w, h, transparent) : 0;
}

int DrawImageRect(int x, int y, int srcX, int srcY, int width, int height, int image, bool transparent) {
  graphics::Record("DrawImageRect", image,
                   {double(x), double(y), double(srcX), double(srcY), double(width), double(height),
                    double(transparent)});
  float w, h;
  // The source rectangle must be non-empty and lie wholly inside the image; it is refused, not
  // clipped. In a 64 wide image, srcX 40 with width 32 ends at 72 and returns 0.
  if (!SizeOf(image, &w, &h) || width <= 0 || height <= 0 || srcX < 0 || srcY < 0 || srcX + width > w ||
      srcY + height > h)
    return 0;
  return ImagePart(image, RectCorners(x, y, x + width, y + height), srcX, srcY, width, height, transparent);
}

int DrawStretched(int x1, int y1, int x2, int y2, int image, bool transparent) {
  graphics::Record("DrawStretched", image,
                   {double(x1), double(y1), double(x2), double(y2), double(transparent)});
  float w, h;
  // The corners are used as given: unlike in DrawBox, x1 and x2 or y1 and y2 are not put in order.
  return SizeOf(image, &w, &h) ? ImagePart(image, RectCorners(x1, y1, x2, y2), 0, 0, w, h, transparent) : 0;
}

int DrawStretchedF(float x1, float y1, float x2, float y2, int image, bool transparent) {
  graphics::Record("DrawStretchedF", image, {x1, y1, x2, y2, double(transparent)});
  float w, h;
  return SizeOf(image, &w, &h) ? ImagePart(image, RectCorners(x1, y1, x2, y2), 0, 0, w, h, transparent) : 0;
}

int DrawRotated(float cx, float cy, double scale, double angle, int image, bool transparent) {
  graphics::Record("DrawRotated", image, {cx, cy, scale, angle, double(transparent)});
  float w, h;
  if (!SizeOf(image, &w, &h)) return 0;
  const float hw = float(w * scale / 2), hh = float(h * scale / 2);
  return ImagePart(image, Turned(-hw, -hh, hw, hh, angle, cx, cy), 0, 0, w, h, transparent);
}

int DrawRotatedEx(float x, float y, float centreX, float centreY, double scaleX, double scaleY, double angle,
                  int image, bool transparent) {
  graphics::Record("DrawRotatedEx", image, {x, y, centreX, centreY, scaleX, scaleY, angle, double(transparent)});
  float w, h;
  if (!SizeOf(image, &w, &h)) return 0;
  // The offsets are scaled before the turn, with the chosen point as the origin. For w 100,
  // centreX 25 and scaleX 2 the local x range is -50 to 150, so the point at 0 lands on x.
  const Corners c = Turned(float(-centreX * scaleX), float(-centreY * scaleY), float((w - centreX) * scaleX),
                           float((h - centreY) * scaleY), angle, x, y);
  return ImagePart(image, c, 0, 0, w, h, transparent);
}

int DrawFourCorner(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                   bool transparent) {
  graphics::Record("DrawFourCorner", image, {x1, y1, x2, y2, x3, y3, x4, y4, double(transparent)});
  float w, h;
  if (!SizeOf(image, &w, &h)) return 0;
  return ImagePart(image, Corners{{x1, x2, x3, x4}, {y1, y2, y3, y4}}, 0, 0, w, h, transparent);
}

int DrawTiled(int left, int top, int right, int bottom, int image, float phaseX, float phaseY, double scale,
              double angle, bool transparent) {
  graphics::Record("DrawTiled", image,
                   {double(left), double(top), double(right), double(bottom), phaseX, phaseY, scale, angle,
                    double(transparent)});
  float w, h;
  // Written as !(scale > 0) so that NaN is refused along with zero and negative scales.
  if (!SizeOf(image, &w, &h) || !(scale > 0)) return 0;
  const float tileW = float(w * scale), tileH = float(h * scale);
  // An empty rectangle is a success with nothing to draw, but only once the handle and the scale
  // have passed.
  if (right <= left || bottom <= top) return 1;
  // A tile smaller than a pixel would mean an unbounded number of quads.
  if (tileW < 1 || tileH < 1 || double(right - left) / tileW * (double(bottom - top) / tileH) > 65536) return 0;
  TileQuads(image, left, top, right, bottom, phaseX, phaseY, tileW, tileH, w, h, angle, transparent);
  return 1;
}

int DrawBox(int x1, int y1, int x2, int y2, uint32_t color, bool filled) {
  graphics::Record("DrawBox", -1, {double(x1), double(y1), double(x2), double(y2), double(color), double(filled)});
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  std::vector<float> xy;
  // At a width or height of 2 or less the one pixel edges leave no hole, so one quad does. The
  // outline below therefore has at least 3 pixels each way.
  if (filled || x2 - x1 <= 2 || y2 - y1 <= 2) {
    BoxQuad(x1, y1, x2, y2, &xy);
  } else {
    BoxQuad(x1, y1, x2, y1 + 1, &xy);
    BoxQuad(x1, y2 - 1, x2, y2, &xy);
    // The side edges leave out the top and bottom rows drawn above, so no pixel is covered twice,
    // which would show in a translucent or additive draw.
    BoxQuad(x1, y1 + 1, x1 + 1, y2 - 1, &xy);
    BoxQuad(x2 - 1, y1 + 1, x2, y2 - 1, &xy);
  }
  return Solid(xy, color);
}

int DrawLine(int x1, int y1, int x2, int y2, uint32_t color, int thickness) {
  graphics::Record("DrawLine", -1, {double(x1), double(y1), double(x2), double(y2), double(color), double(thickness)});
  std::vector<float> xy;
  // Half a pixel moves the ends to pixel centres: a horizontal line at y1 = 4 with thickness 1
  // covers 4 to 5, exactly row 4.
  LineQuad(x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f, float(std::max(1, thickness)), &xy);
  return Solid(xy, color);
}

int DrawOval(int cx, int cy, int rx, int ry, uint32_t color, bool filled, int thickness) {
  graphics::Record("DrawOval", -1,
                   {double(cx), double(cy), double(rx), double(ry), double(color), double(filled), double(thickness)});
  if (rx < 0 || ry < 0) return 0;
  const float x = cx + 0.5f, y = cy + 0.5f;
  const float t = float(std::max(1, thickness));
  // The inner ring takes the outer ring's segments, so the band joins them point for point.
  const int n = EllipseSegments(rx + 0.5f, ry + 0.5f);
  // The extra half covers whole pixels: cx 10 and rx 3 give centre 10.5 and radius 3.5, so 7 to
  // 14, the seven pixels 7 to 13.
  std::vector<float> outer = EllipsePoints(x, y, rx + 0.5f, ry + 0.5f, n);
  // An inner radius stops at 0, so a thickness beyond the radius closes the hole instead of
  // turning the ring inside out.
  std::vector<float> inner = filled ? std::vector<float>(outer.size())
                                    : EllipsePoints(x, y, std::max(0.0f, rx + 0.5f - t),
                                                    std::max(0.0f, ry + 0.5f - t), n);
  // When filled, every inner point is the centre, so Band yields a fan: one triangle of each quad
  // reaches the centre and the other has no area.
  if (filled)
    for (size_t i = 0; i < inner.size(); i += 2) inner[i] = x, inner[i + 1] = y;
  std::vector<float> xy;
  Band(outer, inner, &xy);
  return Solid(xy, color);
}

int DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, uint32_t color, bool filled) {
  graphics::Record("DrawTriangle", -1,
                   {double(x1), double(y1), double(x2), double(y2), double(x3), double(y3), double(color), double(filled)});
  std::vector<float> xy;
  if (filled) {
    xy = {float(x1), float(y1), float(x2), float(y2), float(x3), float(y3)};
  } else {
    // The first point is repeated at the end so the loop's third line closes the outline.
    const float p[8] = {x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f, x3 + 0.5f, y3 + 0.5f, x1 + 0.5f, y1 + 0.5f};
    for (int i = 0; i < 3; ++i) LineQuad(p[i * 2], p[i * 2 + 1], p[i * 2 + 2], p[i * 2 + 3], 1, &xy);
  }
  return Solid(xy, color);
}

// Hands over the gathered batch at once; without a graphics state it does nothing.
void FlushDraws() {
  if (graphics::GraphicsState* g = graphics::Gfx()) g->backend->Flush();
}

}  // namespace platform
