// What one drawing pass draws for each kind of picture. Coordinates are game pixels times the screen scale.

#include "picture/picture_kind_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "picture/picture_math.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image_quads.h"
#include "platform/graphics/strip_gradient.h"
#include "state/data_version.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

namespace {

// Angles of images and windows are in tenths of a degree: a curAngle of 900 becomes about 1.5708,
// a quarter turn.
constexpr double kRadiansPerTenth = 3.1415926535 / 1800;
constexpr uint32_t kWhite = 0xFFFFFF;

// The corners of a w x h image whose point (cx, cy) lies at (x, y), scaled and turned about it.
platform::ImageQuad TurnedQuad(double x, double y, double cx, double cy, double sx, double sy, double angle,
                               double w, double h) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Offsets from the pivot, scaled before the turn, in the order top left, top right, bottom left,
  // bottom right. A 100 x 50 image with pivot (50, 25) and scale 2 starts at (-100, -50); a
  // quarter turn takes that corner to (x + 50, y - 100).
  const double lx[4] = {-cx * sx, (w - cx) * sx, -cx * sx, (w - cx) * sx};
  const double ly[4] = {-cy * sy, -cy * sy, (h - cy) * sy, (h - cy) * sy};
  platform::ImageQuad q{};
  for (int k = 0; k < 4; ++k) {
    q.x[k] = float(x + lx[k] * c - ly[k] * s);
    q.y[k] = float(y + lx[k] * s + ly[k] * c);
  }
  return q;
}

// A picture with a source rectangle draws only that part of its cell: the same corners over a part of the
// texture, no image made for it.
void DrawSourceRect(const Zere_Picture& p, int image, platform::ImageQuad q) {
  q.srcX = float(p.sourceX), q.srcY = float(p.sourceY);
  q.srcWidth = float(p.sourceWidth), q.srcHeight = float(p.sourceHeight);
  platform::DrawImageQuads(image, &q, 1, true);
}

void DrawFourCornerImage(const Zere_Picture& p, int image, const PictureFrame& f) {
  const double s = gScreenScale;
  if (p.sourceRectOn) {
    platform::ImageQuad q{};
    for (int k = 0; k < 4; ++k) q.x[k] = float(f.cornerX[k] * s), q.y[k] = float(f.cornerY[k] * s);
    return DrawSourceRect(p, image, q);
  }
  const auto X = [&](int k) { return float(f.cornerX[k] * s); };
  const auto Y = [&](int k) { return float(f.cornerY[k] * s); };
  platform::DrawFourCorner(X(0), Y(0), X(1), Y(1), X(2), Y(2), X(3), Y(3), image, true);
}

void DrawStillImage(const Zere_Picture& p, int image, const PictureFrame& f) {
  // Tested in game pixels before scaling, so a picture 0.6 wide is skipped even at scale 2. The
  // absolute value lets a mirrored picture, with right below left, through.
  if (std::abs(f.right - f.left) < 1 || std::abs(f.bottom - f.top) < 1) return;
  const int l = ScreenPixel(f.left), t = ScreenPixel(f.top), r = ScreenPixel(f.right), b = ScreenPixel(f.bottom);
  if (!p.sourceRectOn) {
    platform::DrawStretched(l, t, r, b, image, true);
    return;
  }
  platform::ImageQuad q{{float(l), float(r), float(l), float(r)}, {float(t), float(t), float(b), float(b)}};
  DrawSourceRect(p, image, q);
}

void DrawTurnedImage(const Zere_Picture& p, int image, const PictureFrame& f) {
  const double s = gScreenScale, k = f.scalePercent / 100, angle = f.curAngle * kRadiansPerTenth;
  const double w = p.sourceRectOn ? p.sourceWidth : p.cellWidth, h = p.sourceRectOn ? p.sourceHeight : p.cellHeight;
  // Data versions below 230 use one scale for both axes and turn about the centre of the part
  // drawn, at an untruncated position. rotateScale 150, scalePercent 200 and screen scale 2 give
  // 6.
  if (gDataVersion < 230) {
    const double scale = f.rotateScale * k * 0.01 * s;
    if (!p.sourceRectOn) {
      platform::DrawRotated(float(f.centreX * s), float(f.centreY * s), scale, angle, image, true);
      return;
    }
    return DrawSourceRect(p, image, TurnedQuad(f.centreX * s, f.centreY * s, w / 2, h / 2, scale, scale, angle, w, h));
  }
  const double x = TruncToInt(f.centreX * s), y = TruncToInt(f.centreY * s);
  // The pivot is the middle of the whole cell even when a source rectangle is drawn, and that part
  // starts at the cell's top left corner: 40 pixels of a cell 100 wide span -50 to -10 at scale 1.
  const double cx = p.cellWidth / 2, cy = p.cellHeight / 2;
  const double sx = f.curZoomX * 0.01 * s * k, sy = f.curZoomY * 0.01 * s * k;
  if (!p.sourceRectOn) {
    platform::DrawRotatedEx(float(x), float(y), float(cx), float(cy), sx, sy, angle, image, true);
    return;
  }
  DrawSourceRect(p, image, TurnedQuad(x, y, cx, cy, sx, sy, angle, w, h));
}

// Gradient level of one digit: d x 29, 9 being 255.
uint32_t Level(int32_t digit) { return digit == 9 ? 255 : uint32_t(std::max(0, digit * 29)); }

// The two colours of a gradient's six digits R1 G1 B1 R2 G2 B2.
void GradientColors(int32_t v, uint32_t& c1, uint32_t& c2) {
  // Digits above the sixth are dropped. 905000 gives 9, 0, 5 for the first colour, 0xFF0091, and
  // black for the second; a negative value gives digits of 0 or less, which Level turns into
  // black.
  const int32_t d[6] = {(v % 1000000) / 100000, (v % 100000) / 10000, (v % 10000) / 1000,
                        (v % 1000) / 100,       (v % 100) / 10,       v % 10};
  c1 = Level(d[0]) << 16 | Level(d[1]) << 8 | Level(d[2]);
  c2 = Level(d[3]) << 16 | Level(d[4]) << 8 | Level(d[5]);
}

// Summed in 64 bits, as two large edges would overflow an int. Halves are cut toward zero: 10 and
// 15 give 12.
int Mid(int a, int b) { return int((int64_t{a} + b) / 2); }
int HalfSpan(int a, int b) { return int(std::min<int64_t>(std::llabs(int64_t{b} - a) / 2, INT32_MAX)); }

// Directions 1 to 4 point down, left, right and up, with the base on the opposite edge; reversed
// edges flip the triangle. Other directions draw nothing.
void DrawTriangleShape(int32_t direction, int l, int t, int r, int b, bool filled) {
  switch (direction) {
    case 1: platform::DrawTriangle(l, t, r, t, Mid(l, r), b, kWhite, filled); return;
    case 2: platform::DrawTriangle(r, t, r, b, l, Mid(t, b), kWhite, filled); return;
    case 3: platform::DrawTriangle(l, t, l, b, r, Mid(t, b), kWhite, filled); return;
    case 4: platform::DrawTriangle(l, b, r, b, Mid(l, r), t, kWhite, filled); return;
    default: return;
  }
}

void DrawGradient(int32_t param, bool vertical, int l, int t, int r, int b) {
  uint32_t c1 = 0, c2 = 0;
  GradientColors(param, c1, c2);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const int s = std::max(1, gScreenScale);
  // The span in game pixels: edges 100 and 700 at scale 2 give 300. Ordering the edges first keeps
  // n from going negative, and s is at least 1 for this division.
  const int64_t n = (vertical ? int64_t{b} - t : int64_t{r} - l) / s;
  platform::DrawStripGradient(l, t, r, b, c1, c2, n, s, vertical);
}

}  // namespace

int ScreenPixel(double v) { return TruncToInt(v * gScreenScale); }

void DrawImagePicture(const Zere_Picture& p, const PictureFrame& f) {
  // f.cell counts from 1, so cell 3 is cellHandles[2]. Zero or a number beyond the picture's cells
  // draws nothing.
  if (f.cell < 1 || size_t(f.cell) > p.cellHandles.size()) return;
  if (p.sourceRectOn && (p.sourceWidth < 1 || p.sourceHeight < 1)) return;
  const int image = p.cellHandles[size_t(f.cell - 1)];
  switch (f.shape) {
    case PictureShape::kFourCorner: return DrawFourCornerImage(p, image, f);
    case PictureShape::kRotatedImage: return DrawTurnedImage(p, image, f);
    default: return DrawStillImage(p, image, f);
  }
}

void DrawWindowPicture(const Zere_Picture& p, const PictureFrame& f) {
  // Cells of an image under 3 pixels are empty: nothing to stretch or tile.
  if (p.cellHandles.size() < 9 || p.cellWidth < 1 || p.cellHeight < 1) return;
  // Edges are cut to whole game pixels before scaling, so the nine parts meet on game pixel
  // borders: 10.7 at scale 2 becomes 20, where ScreenPixel gives 21. Later sums stay in 64 bits
  // until px clamps them.
  const int64_t l = TruncToInt(f.left), t = TruncToInt(f.top), r = TruncToInt(f.right), b = TruncToInt(f.bottom);
  const int64_t w = p.cellWidth, h = p.cellHeight, s = gScreenScale;
  const auto px = [s](int64_t v) { return SaturateToInt32(v * s); };
  const auto cell = [&p](int k) { return p.cellHandles[size_t(k)]; };
  const auto stretch = [&](int k, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    platform::DrawStretched(px(x1), px(y1), px(x2), px(y2), cell(k), true);
  };
  // Cells lie row by row, so 0, 2, 6 and 8 are the corners, drawn at cell size whatever the
  // window's size. A window from 0 to 100 with 16-pixel cells has corners at 0..16 and 84..100.
  stretch(0, l, t, l + w, t + h);
  stretch(2, r - w, t, r, t + h);
  stretch(6, l, b - h, l + w, b);
  stretch(8, r - w, b - h, r, b);
  struct Part {
    int cell;
    int64_t x1, y1, x2, y2;
    bool phaseX, phaseY;
  };
  const Part parts[] = {{3, l, t + h, l + w, b - h, false, true},     {5, r - w, t + h, r, b - h, false, true},
                        {1, l + w, t, r - w, t + h, true, false},     {4, l + w, t + h, r - w, b - h, true, true},
                        {7, l + w, b - h, r - w, b, true, false}};
  // For a window from 0 to 100 with 16-pixel cells, 84 % 32 = 20 is halved to 10, or 20 screen
  // pixels at scale 2. Integer halving keeps the phase on whole game pixels.
  const double phaseX = double(((r - l - w) % (2 * w)) / 2 * s), phaseY = double(((b - t - h) % (2 * h)) / 2 * s);
  const double angle = f.curAngle * kRadiansPerTenth;
  // The angle reaches only the centre cell, and only when tiling; stretched parts ignore both
  // phase and angle.
  for (const Part& part : parts) {
    if (!p.windowTiling) {
      stretch(part.cell, part.x1, part.y1, part.x2, part.y2);
      continue;
    }
    platform::DrawTiled(px(part.x1), px(part.y1), px(part.x2), px(part.y2), cell(part.cell),
                        float(part.phaseX ? phaseX : 0), float(part.phaseY ? phaseY : 0), double(s),
                        part.cell == 4 ? angle : 0.0, true);
  }
}

void DrawShapePicture(const Zere_Picture& p, const PictureFrame& f) {
  const int l = ScreenPixel(f.left), t = ScreenPixel(f.top), r = ScreenPixel(f.right), b = ScreenPixel(f.bottom);
  const bool filled = p.shapeFill != 0;
  // shapeParam is a direction for kind 3 but two packed colours for kinds 4 and 5. A line takes
  // shapeFill as a number, not as yes or no.
  switch (p.shapeKind) {
    case 0: platform::DrawBox(l, t, r, b, kWhite, filled); return;
    case 1: platform::DrawLine(l, t, r, b, kWhite, p.shapeFill); return;
    case 2: platform::DrawOval(Mid(l, r), Mid(t, b), HalfSpan(l, r), HalfSpan(t, b), kWhite, filled, 1); return;
    case 3: return DrawTriangleShape(p.shapeParam, l, t, r, b, filled);
    case 4:
    case 5: return DrawGradient(p.shapeParam, p.shapeKind == 5, l, t, r, b);
    default: return;
  }
}

void DrawStringPicture(Zere_Picture& p, const PictureFrame& f) {
  // The picture must already own a text object; it is used here without a test.
  TextObject& text = *p.textObject;
  if (text.sourceText.empty() && !p.text.empty()) text.sourceText = p.text;  // a picture read from a save
  text.originX = float(f.originX * gScreenScale);
  text.originY = float(f.originY * gScreenScale);
  // The picture's scale multiplies its zoom: curZoomX 150 with scalePercent 50 gives 0.75.
  const double k = f.scalePercent / 100;
  text.LayoutAndDraw(1, f.curAngle * 0.0017453292519444446, f.curZoomX * 0.01 * k, f.curZoomY * 0.01 * k);
}
