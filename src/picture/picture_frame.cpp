/*
 * Turns a picture's targets, starts and counters into the values one frame is drawn with. Effects
 * that change zoom, angle, opacity or place come first, because interpolation and the choice of
 * shape build on them; then the geometry is laid out for that shape, follows the map's scrolling
 * and is scaled and offset last. Besides filling the frame this changes the picture: it holds the
 * starts of a fading one and updates wrap totals and drawn bounds. The result is false when there
 * is nothing to draw.
 */
#include "picture/picture_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "picture/picture_anchor.h"
#include "picture/picture_context.h"
#include "picture/picture_math.h"
#include "state/data_version.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"

namespace {

// Angles count tenths of a degree, so 1800 is half a turn.
constexpr double kRadiansPerTenth = 3.1415926535 / 1800;

// The timed position values of a picture (target, then start), as the effects adjust them.
struct Placement {
  double x, startX, y, startY;
  std::array<double, 4> cornerX, startCornerX, cornerY, startCornerY;
};

double Timed(double target, double start, const PictureFrame& f) { return TimedDouble(target, start, f.rem, f.total); }

// Whole pixels, truncated as if the values were raised by 10000 (positions down to -10000 truncate alike).
double TimedPosition(double target, double start, const PictureFrame& f) {
  // The raise makes small negative values round down: -0.5 becomes 9999.5, then 9999, then -1,
  // where plain truncation would give 0. A slow move across 0 thus does not rest there twice as
  // long.
  return double(int64_t{TruncToInt(Timed(target + 10000, start + 10000, f))} - 10000);
}

// t - (t - s) x left / max(1, frames); a count below 0 counts as 0.
double Toward(double t, double s, int32_t left, int32_t frames) {
  // With target 100, start 0 and 3 of 10 frames left the result is 70; with none left it is the
  // target.
  return t - (t - s) * std::max(0, left) / std::max(1, frames);
}

double Turned(double x, double y, double cosA, double sinA, bool yAxis) {
  // With y pointing down a positive angle turns clockwise: (10, 0) at 90 degrees becomes (0, 10).
  return yAxis ? x * sinA + y * cosA : x * cosA - y * sinA;
}

// While a picture fades out, its geometry holds still at the targets.
void HoldWhileErasing(Zere_Picture& p) {
  // The fade reuses the picture's frame counters, so an unfinished move would otherwise run again
  // over the fade's frames. Opacity and tint are left out because the fade works through them.
  if (!p.erasing) return;
  p.startX = p.x, p.startY = p.y;
  p.startZoomX = p.zoomX, p.startZoomY = p.zoomY;
  p.startAngle = p.angle;
  p.startCornerX = p.cornerX, p.startCornerY = p.cornerY;
}

void AddColorEffects(const Zere_Picture& p, PictureFrame& f) {
  double sum[3] = {0, 0, 0};
  // 100 is neutral, so at factor 1 a channel of 200 adds about 255 and a channel of 0 takes off as
  // much.
  const auto add = [&sum](int32_t color, double factor) {
    const auto c = ColorPercents(color);
    for (int k = 0; k < 3; ++k) sum[k] += (c[k] - 100) * 2.55 * factor;
  };
  // Starts at double strength and falls evenly to nothing.
  if (p.flashFramesLeft > 0) add(p.flashColor, 2.0 * p.flashFramesLeft / std::max(1, p.flashFrames));
  const int32_t half = p.secondFlashFrames / 2;  // 0 for a one-frame flash: nothing to add
  if (p.secondFlashFramesLeft > 0 && half != 0) {
    // Rises to full strength at the middle and falls again: of 20 frames, 20 left gives 0, 10 left
    // gives 1 and 5 left gives 0.5.
    add(p.secondFlashColor, double(half - std::llabs(int64_t{p.secondFlashFramesLeft} - half)) / half);
  }
  // Unlike the flashes a colour change stays: once its frames are over the target applies in full.
  // It counts double, so a channel of 150 already adds about 255.
  const auto target = ColorPercents(p.colorChangeTarget), start = ColorPercents(p.colorChangeStart);
  for (int k = 0; k < 3; ++k) {
    double v = target[k] - 100.0;
    if (p.colorChangeFramesLeft > 0) {
      v -= double(target[k] - start[k]) * p.colorChangeFramesLeft / std::max(1, p.colorChangeFrames);
    }
    sum[k] += v * 2.55 * 2;
  }
  const double period = p.autoFlashPeriod, k = p.autoFlashCounter;
  // Mode 0 goes from 2 at counter 0 down to 0 at the period and back up to 2 at twice the period;
  // mode 1 only falls from 2 to 0 over the period.
  if (period > 0 && p.autoFlashMode == 0) add(p.autoFlashColor, 2 * std::fabs(k - period) / period);
  if (period > 0 && p.autoFlashMode == 1) add(p.autoFlashColor, 2 * (period - k) / period);
  // Truncated only after summing, so the fractions of several effects can still add up.
  for (int c = 0; c < 3; ++c) f.effect[c] = TruncToInt(sum[c]);
}

// The shake's triangle wave on one axis.
double ShakeValue(int32_t amplitude, const Zere_Picture& p) {
  const double h = std::max(1, p.shakeHalfPeriod), k = p.shakeCounter, a = amplitude;
  // For amplitude 10 and half period 4 the counters 0, 2, 4, 6 and 8 give 0, 5, 10, 5 and 0. Going
  // through float turns a result such as 2.9999999999 into 3 before the truncation.
  const float v = k < h ? float(k * a / h) : float(a - (k - h) * a / h);
  return std::trunc(v);
}

void PositionEffects(const Zere_Picture& p, PictureFrame& f) {
  f.offsetX = Toward(p.offsetTargetX, p.offsetStartX, p.offsetFramesLeft, p.offsetFrames);
  f.offsetY = Toward(p.offsetTargetY, p.offsetStartY, p.offsetFramesLeft, p.offsetFrames);
  if (p.shakeCount > 0) {
    // Odd counts swing along the amplitude and even ones against it, so successive shakes go to
    // opposite sides.
    const double sign = p.shakeCount % 2 == 1 ? 1 : -1;
    f.offsetX += sign * ShakeValue(p.shakeX, p);
    f.offsetY += sign * ShakeValue(p.shakeY, p);
  }
}

void ScaleAboutPoint(const Zere_Picture& p, PictureFrame& f) {
  // Both percentages are tested, because a scale on its way back to 100 has a start that still
  // matters.
  if (p.scalePercent == 100 && p.startScalePercent == 100) return;
  f.scaleCentreX = p.scaleCentreX, f.scaleCentreY = p.scaleCentreY, f.scalePercent = p.scalePercent;
  if (p.scaleFramesLeft <= 0) return;
  f.scaleCentreX = std::trunc(Toward(p.scaleCentreX, p.startScaleCentreX, p.scaleFramesLeft, p.scaleFrames));
  f.scaleCentreY = std::trunc(Toward(p.scaleCentreY, p.startScaleCentreY, p.scaleFramesLeft, p.scaleFrames));
  f.scalePercent = std::trunc(Toward(p.scalePercent, p.startScalePercent, p.scaleFramesLeft, p.scaleFrames));
}

// Has to run after AdjustTimedValues, as it interpolates the zoom, angle and opacity changed
// there.
void CurrentValues(const Zere_Picture& p, PictureFrame& f) {
  f.curZoomX = Timed(f.zoomX, f.startZoomX, f);
  f.curZoomY = Timed(f.zoomY, f.startZoomY, f);
  f.curAngle = TimedInt(f.angle, f.startAngle, f.rem, f.total);
  f.curOpacity = TimedInt(f.opacity, f.startOpacity, f.rem, f.total);
  f.targetTint = {p.tintR, p.tintG, p.tintB};
  f.startTint = {p.startTintR, p.startTintG, p.startTintB};
  for (int k = 0; k < 3; ++k) f.tint[k] = TruncToInt(Timed(f.targetTint[k], f.startTint[k], f));
}

// Zoom factor, pulse, angle and opacity offsets and the turned offset, in this order.
void AdjustTimedValues(const Zere_Picture& p, PictureFrame& f, Placement& s) {
  if (p.zoomFactorActive) {
    const double fx = Toward(p.zoomFactorTargetX, p.zoomFactorStartX, p.zoomFactorFramesLeft, p.zoomFactorFrames);
    const double fy = Toward(p.zoomFactorTargetY, p.zoomFactorStartY, p.zoomFactorFramesLeft, p.zoomFactorFrames);
    // The factor is applied to target and start alike, so the picture's own zoom move goes on
    // beneath it: a zoom of 200 with factor 50 shows as 100.
    f.zoomX *= fx / 100, f.startZoomX *= fx / 100, f.zoomY *= fy / 100, f.startZoomY *= fy / 100;
  }
  if (p.pulsePeriod != 0 && p.pulseCounter >= 0) {
    // The weight is 0 at counter 0 and at twice the period, and 1 at the period itself; with
    // period 40 and counter 20 it is 0.5. A negative counter adds nothing. The pulse is added
    // after the factor and is not multiplied by it.
    const double period = p.pulsePeriod, w = (period - std::fabs(p.pulseCounter - period)) / period;
    f.zoomX += p.pulseZoomX * w, f.startZoomX += p.pulseZoomX * w;
    f.zoomY += p.pulseZoomY * w, f.startZoomY += p.pulseZoomY * w;
  }
  if (p.angleOpacityOffsetActive) {
    const int32_t da = TruncToInt(
        Toward(p.angleOffsetTarget, p.angleOffsetStart, p.angleOffsetFramesLeft, p.angleOffsetFrames));
    const int32_t dOpacity = TruncToInt(
        Toward(p.opacityOffsetTarget, p.opacityOffsetStart, p.opacityOffsetFramesLeft, p.opacityOffsetFrames));
    // Added in 64 bits and saturated, so a large offset cannot wrap to the other sign.
    f.angle = SaturateToInt32(int64_t{f.angle} + da),
    f.startAngle = SaturateToInt32(int64_t{f.startAngle} + da);
    f.opacity = SaturateToInt32(int64_t{f.opacity} + dOpacity);
    f.startOpacity = SaturateToInt32(int64_t{f.startOpacity} + dOpacity);
  }
  if (!p.rotatedOffsetActive) return;
  const double ox = Toward(p.rotatedOffsetTargetX, p.rotatedOffsetStartX, p.rotatedOffsetFramesLeft,
                           p.rotatedOffsetFrames);
  const double oy = Toward(p.rotatedOffsetTargetY, p.rotatedOffsetStartY, p.rotatedOffsetFramesLeft,
                           p.rotatedOffsetFrames);
  // Zoom and angle here already contain the effects above, so the offset grows and turns with the
  // picture. An offset of (10, 0) at zoom 200 and 90 degrees moves it by (0, 20).
  const double zx = Timed(f.zoomX, f.startZoomX, f), zy = Timed(f.zoomY, f.startZoomY, f);
  const double a = TimedInt(f.angle, f.startAngle, f.rem, f.total) * kRadiansPerTenth;
  const double dx = TruncToInt((ox * zx * std::cos(a) - oy * zy * std::sin(a)) / 100);
  const double dy = TruncToInt((ox * zx * std::sin(a) + oy * zy * std::cos(a)) / 100);
  // Target and start move by the same amount, so the picture's own motion keeps its length.
  s.x += dx, s.startX += dx, s.y += dy, s.startY += dy;
  for (int k = 0; k < 4; ++k) {
    s.cornerX[k] += dx, s.startCornerX[k] += dx, s.cornerY[k] += dy, s.startCornerY[k] += dy;
  }
}

PictureShape ShapeOf(const Zere_Picture& p, const PictureFrame& f) {
  // The order decides when several flags are set: a window or shape comes before a string, and a
  // string before four corners.
  if (p.windowKind) return PictureShape::kWindowOrShape;
  if (p.isString) return PictureShape::kString;
  if (p.fourCorner) return PictureShape::kFourCorner;
  // A turn from 0 to 3600 is not still although it ends upright, since the start differs from the
  // target.
  const bool still = f.angle == f.startAngle && f.angle % 3600 == 0;
  return still ? PictureShape::kImage : PictureShape::kRotatedImage;
}

// The anchored rectangle of the current state: each state's top left (anchor offsets truncated) interpolated.
void AnchoredRectangle(const Zere_Picture& p, const Placement& s, PictureFrame& f, double w, double h,
                       double startW, double startH) {
  double ox = 0, oy = 0, sox = 0, soy = 0;
  AnchorOffset(p.anchor, w * f.zoomX / 100, h * f.zoomY / 100, ox, oy);
  AnchorOffset(p.startAnchor, startW * f.startZoomX / 100, startH * f.startZoomY / 100, sox, soy);
  f.left = TimedPosition(s.x - std::trunc(ox), s.startX - std::trunc(sox), f);
  f.top = TimedPosition(s.y - std::trunc(oy), s.startY - std::trunc(soy), f);
  // The far edges follow from the near ones and the current zoom. An image 101 wide, centred at x
  // 200 with zoom 100, has an offset of 50.5, cut to 50, so it spans 150 to 251.
  f.right = f.left + w * f.curZoomX / 100;
  f.bottom = f.top + h * f.curZoomY / 100;
}

// The centre of a turning image: each state's rectangle centre, interpolated.
void RotationCentre(const Zere_Picture& p, const Placement& s, PictureFrame& f) {
  double ox = 0, oy = 0, sox = 0, soy = 0;
  const double w = p.cellWidth * f.zoomX / 100, h = p.cellHeight * f.zoomY / 100;
  const double sw = p.startCellWidth * f.startZoomX / 100, sh = p.startCellHeight * f.startZoomY / 100;
  AnchorOffset(p.anchor, w, h, ox, oy);
  AnchorOffset(p.startAnchor, sw, sh, sox, soy);
  f.centreX = Timed(s.x - ox + w / 2, s.startX - sox + sw / 2, f);
  f.centreY = Timed(s.y - oy + h / 2, s.startY - soy + sh / 2, f);
  // A turning image has a single scale: the horizontal zoom, or the vertical one when the
  // horizontal is exactly 100. Zooms of 150 and 80 give 150, zooms of 100 and 80 give 80.
  const auto oneZoom = [](double zx, double zy) { return zx == 100.0 ? zy : zx; };
  f.rotateScale = Timed(oneZoom(f.zoomX, f.zoomY), oneZoom(f.startZoomX, f.startZoomY), f);
}

// Corners interpolated, turned about their centroid, then scaled about it.
void FourCorners(const Placement& s, PictureFrame& f) {
  double sumX = 0, sumY = 0;
  for (int k = 0; k < 4; ++k) {
    f.cornerX[k] = TruncToInt(Timed(s.cornerX[k], s.startCornerX[k], f));
    f.cornerY[k] = TruncToInt(Timed(s.cornerY[k], s.startCornerY[k], f));
    sumX += f.cornerX[k], sumY += f.cornerY[k];
  }
  const double cx = std::trunc(sumX / 4), cy = std::trunc(sumY / 4);
  const double a = f.curAngle * kRadiansPerTenth, cosA = std::cos(a), sinA = std::sin(a);
  // Turning comes before scaling, so the zoom acts along the screen's axes and not along the
  // turned ones. With the centroid at x 50, a turned corner at 100 and zoom 50 ends at 75.
  for (int k = 0; k < 4; ++k) {
    const double dx = f.cornerX[k] - cx, dy = f.cornerY[k] - cy;
    const double x = TruncToInt(cx + Turned(dx, dy, cosA, sinA, false));
    const double y = TruncToInt(cy + Turned(dx, dy, cosA, sinA, true));
    f.cornerX[k] = TruncToInt(cx + (x - cx) * f.curZoomX / 100);
    f.cornerY[k] = TruncToInt(cy + (y - cy) * f.curZoomY / 100);
  }
}

void Geometry(const Zere_Picture& p, const Placement& s, PictureFrame& f) {
  switch (f.shape) {
    case PictureShape::kFourCorner: return FourCorners(s, f);
    case PictureShape::kWindowOrShape: {
      // Windows and shapes have their size in splitX and splitY, which has no separate start
      // value.
      AnchoredRectangle(p, s, f, p.splitX, p.splitY, p.splitX, p.splitY);
      // A negative zoom crosses the edges. Shapes keep them crossed, windows get them in order.
      if (p.shapeKind != -1) return;
      if (f.left > f.right) std::swap(f.left, f.right);
      if (f.top > f.bottom) std::swap(f.top, f.bottom);
      return;
    }
    // A turning image also needs the rectangle, which is what gets stored as its drawn bounds.
    case PictureShape::kRotatedImage: RotationCentre(p, s, f); [[fallthrough]];
    default: AnchoredRectangle(p, s, f, p.cellWidth, p.cellHeight, p.startCellWidth, p.startCellHeight);
  }
}

double CornerMean(const std::array<double, 4>& c) { return std::trunc((c[0] + c[1] + c[2] + c[3]) / 4); }

void Shift(PictureFrame& f, bool yAxis, double d) {
  // Moves the points of every shape except a string's origin, which is derived later from the
  // rectangle moved here.
  double* edges[] = {yAxis ? &f.top : &f.left, yAxis ? &f.bottom : &f.right, yAxis ? &f.centreY : &f.centreX};
  for (double* e : edges) *e += d;
  for (double& c : yAxis ? f.cornerY : f.cornerX) c += d;
}

// On a looping map a picture that left the screen by a map's width comes back on the other side; the
// distance is kept in the wrap total, so the picture stays where it wrapped to in the next frames.
void Wrap(PictureFrame& f, bool yAxis, int32_t tiles, int32_t& wrapTotal) {
  const int64_t size = int64_t{tiles} * gTileSize, screen = yAxis ? gScreenHeight : gScreenWidth;
  const int64_t margin = (screen - size) / 2;
  // A map smaller than the screen lets the edge go past 0 by the margin beside it: 200 on a screen
  // of 320 gives -60.
  const double low = double(margin < 0 ? 0 : -margin);
  // The second pass takes back a step that overshot. With a map of 1600 and a screen of 320, an
  // edge at -1500 comes to 100 and stays, while -50 goes to 1550 and returns to -50.
  for (int pass = 0; pass < 2; ++pass) {
    const double edge = f.shape == PictureShape::kFourCorner ? CornerMean(yAxis ? f.cornerY : f.cornerX)
                                                             : (yAxis ? f.top : f.left);
    const int64_t d = edge < low ? size : (edge > double(screen) ? -size : 0);
    if (d == 0) return;
    Shift(f, yAxis, double(d));
    wrapTotal = SaturateToInt32(wrapTotal + d);
  }
}

void ScrollLink(Zere_Picture& p, PictureFrame& f) {
  if (!p.scrollLinked) return;
  int32_t ox = 0, oy = 0;
  CurrentDisplayOrigin(ox, oy);
  // The wraps of earlier frames are added before the new test, so a picture that already changed
  // sides is not wrapped again. The origin is in quarter pixels: 642 moves the picture by 160.
  Shift(f, false, double(int64_t{p.wrapTotalX} - ox / 4));
  Shift(f, true, double(int64_t{p.wrapTotalY} - oy / 4));
  const PictureMapLoop loop = CurrentMapLoop();
  if (loop.loopsX) Wrap(f, false, loop.width, p.wrapTotalX);
  if (loop.loopsY) Wrap(f, true, loop.height, p.wrapTotalY);
}

// The text's top left, turned about the rectangle's centre with the text.
void StringOrigin(const Zere_Picture& p, PictureFrame& f) {
  const double w = p.cellWidth * f.curZoomX / 100, h = p.cellHeight * f.curZoomY / 100;
  const double a = f.curAngle * kRadiansPerTenth, cosA = std::cos(a), sinA = std::sin(a);
  const double cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
  // Going back from the centre by the turned half diagonal gives the top left at angle 0. For a
  // text of 100 x 20 around (200, 100) at 90 degrees it gives (210, 50).
  f.originX = cx - Turned(w / 2, h / 2, cosA, sinA, false);
  f.originY = cy - Turned(w / 2, h / 2, cosA, sinA, true);
}

// A scroll-linked text's origin takes the display origin in screen pixels, truncated there; the rectangle it
// came from took it in game pixels.
void StringOriginScroll(const Zere_Picture& p, PictureFrame& f) {
  if (!p.scrollLinked) return;
  int32_t ox = 0, oy = 0;
  CurrentDisplayOrigin(ox, oy);
  const int64_t s = std::max(1, gScreenScale);
  // Gives back the whole game pixels taken before and takes the finer amount instead: origin 6 at
  // scale 2 took 1 and now takes 3 / 2, so the text moves by another -0.5.
  f.originX += double(ox / 4) - double(int64_t{ox} * s / 4) / double(s);
  f.originY += double(oy / 4) - double(int64_t{oy} * s / 4) / double(s);
}

// Scale about the point and the position effects, on every point that places the picture.
void ScaleAndOffset(PictureFrame& f) {
  // At 150 percent a point 20 away from the centre ends 30 away. The position effects are added
  // afterwards and are not scaled.
  const double k = (f.scalePercent - 100) / 100;
  const auto x = [&](double& v) { v += (v - f.scaleCentreX) * k + f.offsetX; };
  const auto y = [&](double& v) { v += (v - f.scaleCentreY) * k + f.offsetY; };
  switch (f.shape) {
    case PictureShape::kFourCorner:
      for (int i = 0; i < 4; ++i) x(f.cornerX[i]), y(f.cornerY[i]);
      return;
    case PictureShape::kRotatedImage: x(f.centreX), y(f.centreY); break;
    case PictureShape::kString: x(f.originX), y(f.originY); break;
    default: x(f.left), x(f.right), y(f.top), y(f.bottom); return;
  }
  // The stored rectangle of a turning picture carries only the position effects.
  f.left += f.offsetX, f.right += f.offsetX, f.top += f.offsetY, f.bottom += f.offsetY;
}

void StoreGeometry(Zere_Picture& p, const PictureFrame& f) {
  if (f.shape == PictureShape::kFourCorner) {
    p.drawnCornerX = f.cornerX, p.drawnCornerY = f.cornerY;
    // Turned or mirrored corners can lie in any order, so the stored bounds are the smallest box
    // around all four.
    const auto [x1, x2] = std::minmax_element(f.cornerX.begin(), f.cornerX.end());
    const auto [y1, y2] = std::minmax_element(f.cornerY.begin(), f.cornerY.end());
    p.drawnLeft = *x1, p.drawnRight = *x2, p.drawnTop = *y1, p.drawnBottom = *y2;
    return;
  }
  p.drawnLeft = f.left, p.drawnRight = f.right, p.drawnTop = f.top, p.drawnBottom = f.bottom;
}

bool PatternCell(const Zere_Picture& p, PictureFrame& f) {
  if (p.isString || p.windowKind) return true;
  const auto cells = static_cast<uint32_t>(std::min<size_t>(p.cellHandles.size(), 0x7FFFFFFF));
  const int32_t pattern = p.animInterval > 0 ? p.animPattern : p.pattern;
  // Patterns count from 1. The unsigned comparison also catches negative ones: with 6 cells, 7 and
  // -1 both become 6. Pattern 0 or an empty cell list gives 0, which draws nothing.
  f.cell = static_cast<uint32_t>(pattern) >= cells ? int32_t(cells) : pattern;
  return f.cell != 0;
}

// Runs after the geometry is stored, so the drawn bounds keep their unlimited values.
void SoftModeLimits(PictureFrame& f) {
  if (gSoftModeFlag != 1) return;
  for (double* x : {&f.left, &f.right}) *x = std::clamp(*x, -20000.0, 20000.0);
  for (double* y : {&f.top, &f.bottom}) *y = std::clamp(*y, -16000.0, 16000.0);
  for (double& x : f.cornerX) x = std::clamp(x, -20000.0, 20000.0);
  for (double& y : f.cornerY) y = std::clamp(y, -16000.0, 16000.0);
}

bool OffScreen(const PictureFrame& f) {
  // Only upright images are judged by their rectangle; the other shapes go on to drawing.
  if (f.shape != PictureShape::kImage) return false;
  // Positions are in game pixels, so the screen size is divided by the scale.
  const double w = double(gScreenWidth / std::max(1, gScreenScale));
  const double h = double(gScreenHeight / std::max(1, gScreenScale));
  // A negative zoom can swap the edges, hence the minimum and maximum on each axis.
  return std::min(f.left, f.right) > w || std::min(f.top, f.bottom) > h || std::max(f.left, f.right) < 0 ||
         std::max(f.top, f.bottom) < -10;
}

}  // namespace

// Takes the word apart in base 256: 100 * 65536 + 200 * 256 gives 100, 200 and 0.
std::array<int32_t, 3> ColorPercents(int32_t w) { return {w / 65536, (w % 65536) / 256, w % 256}; }

bool ComputePictureFrame(Zere_Picture& p, PictureFrame& f) {
  if (p.erased || p.notShown) return false;
  // The total is used as a divisor, so it is raised to 1 in the picture itself.
  p.totalFrames = std::max(p.totalFrames, 1);
  f.rem = std::max(p.framesLeft, 0), f.total = p.totalFrames;
  // Must come before the starts are copied into the placement and the frame.
  HoldWhileErasing(p);
  // A copy, so the turned offset shifts this frame only and does not pile up in the picture.
  Placement s{p.x, p.startX, p.y, p.startY, p.cornerX, p.startCornerX, p.cornerY, p.startCornerY};
  f.zoomX = p.zoomX, f.startZoomX = p.startZoomX, f.zoomY = p.zoomY, f.startZoomY = p.startZoomY;
  f.angle = p.angle, f.startAngle = p.startAngle, f.opacity = p.opacity, f.startOpacity = p.startOpacity;
  AdjustTimedValues(p, f, s);
  CurrentValues(p, f);
  AddColorEffects(p, f);
  PositionEffects(p, f);
  ScaleAboutPoint(p, f);
  f.shape = ShapeOf(p, f);
  Geometry(p, s, f);
  ScrollLink(p, f);
  // The origin is taken from the rectangle after scrolling and before ScaleAndOffset, which moves
  // the origin itself.
  if (f.shape == PictureShape::kString) {
    StringOrigin(p, f);
    StringOriginScroll(p, f);
  }
  ScaleAndOffset(f);
  // Stored before the visibility tests, so the drawn bounds are up to date even when the picture
  // is not drawn.
  StoreGeometry(p, f);
  if (!PatternCell(p, f) || f.curOpacity < 1) return false;
  SoftModeLimits(f);
  return !OffScreen(f);
}
