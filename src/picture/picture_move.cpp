/*
 * Starts timed changes of a picture and redirects running ones. A change is a start value, a
 * target and a count of frames left, and what is drawn lies between the two. Each move first
 * freezes the present state as the new start, then writes the targets, and sets the frame counts
 * last, because the freeze still reads the old targets and counts. A move with a delay is queued
 * instead and touches none of these values.
 */
#include "picture/picture_move.h"

#include "messages/format_text.h"
#include "messages/translate.h"
#include "picture/picture_anchor.h"
#include "picture/picture_math.h"
#include "picture/picture_queue.h"
#include "state/error_report.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "text/text_object.h"

namespace {

bool IsImagePicture(const Zere_Picture& p) { return !p.isString && p.windowKind == 0; }

void FreezeTint(Zere_Picture& p, int32_t f, int32_t total) {
  p.startTintR = TimedInt(p.tintR, p.startTintR, f, total);
  p.startTintG = TimedInt(p.tintG, p.startTintG, f, total);
  p.startTintB = TimedInt(p.tintB, p.startTintB, f, total);
}

void SettleStartValues(Zere_Picture& p) {
  p.startX = p.x, p.startY = p.y;
  p.startCornerX = p.cornerX, p.startCornerY = p.cornerY;
  p.startOpacity = p.opacity;
  p.startZoomX = p.zoomX, p.startZoomY = p.zoomY;
  p.startAngle = p.angle;
  p.startTintR = p.tintR, p.startTintG = p.tintG, p.startTintB = p.tintB;
}

void SetTargets(Zere_Picture& p, int32_t pattern, int32_t opacity, int32_t blend, int32_t zoomX, int32_t zoomY,
                int32_t angle, int32_t color) {
  if (pattern != kPictureKeep) p.pattern = pattern;
  if (opacity != kPictureKeep) p.opacity = opacity;
  if (blend != kKeepBlend) p.blend = blend;
  // The zooms change as a pair: if either is to be kept, both are.
  if (zoomX != kPictureKeep && zoomY != kPictureKeep) p.zoomX = zoomX, p.zoomY = zoomY;
  if (angle != kPictureKeep) p.angle = angle;
  SetTintFromColor(p, color);
}

void TopLeft(double x, double y, int32_t cw, int32_t ch, double zx, double zy, int32_t anchor, double& left,
             double& top) {
  double ox = 0, oy = 0;
  AnchorOffset(anchor, cw * zx / 100, ch * zy / 100, ox, oy);
  left = x - ox, top = y - oy;
}

// The rectangle in which an ordinary picture stands now becomes its corners (start and target alike).
void CornersFromCurrentRectangle(Zere_Picture& p) {
  double left = 0, top = 0, startLeft = 0, startTop = 0;
  TopLeft(p.x, p.y, p.cellWidth, p.cellHeight, p.zoomX, p.zoomY, p.anchor, left, top);
  TopLeft(p.startX, p.startY, p.startCellWidth, p.startCellHeight, p.startZoomX, p.startZoomY, p.startAnchor,
          startLeft, startTop);
  double zx = p.zoomX, zy = p.zoomY;
  // framesLeft is -1 when no change runs, and then the target values alone give the rectangle.
  if (p.framesLeft != -1) {
    left = TimedDouble(left, startLeft, p.framesLeft, p.totalFrames);
    top = TimedDouble(top, startTop, p.framesLeft, p.totalFrames);
    zx = TimedDouble(p.zoomX, p.startZoomX, p.framesLeft, p.totalFrames);
    zy = TimedDouble(p.zoomY, p.startZoomY, p.framesLeft, p.totalFrames);
  }
  const double r = gScreenScale == 1 ? 0.5 : 0.0;
  p.drawnLeft = TruncToInt(left), p.drawnTop = TruncToInt(top);
  // The far edges build on the untruncated left and top, and at scale 1 they are rounded: left
  // 10.4 with a 33-pixel cell at zoom 150 ends at 59.9, so drawnRight is 60.
  p.drawnRight = TruncToInt(left + p.cellWidth * zx / 100 + r);
  p.drawnBottom = TruncToInt(top + p.cellHeight * zy / 100 + r);
  p.cornerX = {p.drawnLeft, p.drawnRight, p.drawnLeft, p.drawnRight};
  p.cornerY = {p.drawnTop, p.drawnTop, p.drawnBottom, p.drawnBottom};
  // With start equal to target, the freeze that follows leaves the corners where they are, however
  // many frames remain.
  p.startCornerX = p.cornerX, p.startCornerY = p.cornerY;
}

}  // namespace

bool PicturePatternInRange(const Zere_Picture& p) {
  const auto cells = static_cast<int64_t>(p.cellHandles.size());
  // Strings, windows and pictures without cells pass unchecked. Callers test after setting the
  // targets, so a refusal only keeps the new frame counts from being set.
  if (!IsImagePicture(p) || cells == 0 || p.pattern <= cells) return true;
  ShowRuntimeError(true,
                   FormatText(TranslateText(u"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"),
                              p.number, p.pattern, static_cast<int32_t>(cells)),
                   TranslateText(u"※ディレイが設定されていた場合は、↓の位置とは異なります"), CurrentEventLocation());
  return false;
}

void SetTintFromColor(Zere_Picture& p, int32_t color) {
  if (color & kKeepTintBit) return;
  // Each byte of the colour is a percentage with 100 as neutral: 0x966432 holds 150, 100 and 50,
  // giving tints 127, 0 and -127.
  const auto tint = [](int32_t percent) { return TruncToInt((percent - 100.0) * 2.55); };
  p.tintR = tint(color / 65536), p.tintG = tint((color % 65536) / 256), p.tintB = tint(color % 256);
}

void FreezeRunningChange(Zere_Picture& p, bool fourCornerForm, bool freezeOpacity) {
  // Freezes one frame step ahead. With 10 of 20 frames left, a step of 1 and x going from 100 to
  // 200, f is 9 and startX becomes 155. Below 1 the change counts as finished and the targets
  // become the start.
  const int32_t f = SaturateToInt32(int64_t{p.framesLeft} - gFrameStep);
  const int32_t total = p.totalFrames;
  p.framesLeft = f < 0 ? -1 : f;
  p.startAnchor = p.anchor;
  if (f < 1) return SettleStartValues(p);
  // freezeOpacity matters only in the other branch; corners leave a running change's startOpacity
  // as it is.
  if (fourCornerForm) {
    for (int k = 0; k < 4; ++k) {
      p.startCornerX[k] = TruncToInt(TimedDouble(p.cornerX[k], p.startCornerX[k], f, total));
      p.startCornerY[k] = TruncToInt(TimedDouble(p.cornerY[k], p.startCornerY[k], f, total));
    }
  } else {
    p.startX = TruncToInt(TimedDouble(p.x, p.startX, f, total));
    p.startY = TruncToInt(TimedDouble(p.y, p.startY, f, total));
    if (freezeOpacity) p.startOpacity = TimedInt(p.opacity, p.startOpacity, f, total);
  }
  p.startZoomX = TimedDouble(p.zoomX, p.startZoomX, f, total);
  p.startZoomY = TimedDouble(p.zoomY, p.startZoomY, f, total);
  p.startAngle = TimedInt(p.angle, p.startAngle, f, total);
  FreezeTint(p, f, total);
}

void ShiftFourCorners(Zere_Picture& p, double x, double y, bool relative) {
  double dx = x, dy = y;
  if (!relative) {
    double sumX = 0, sumY = 0;
    for (int k = 0; k < 4; ++k) sumX += p.startCornerX[k], sumY += p.startCornerY[k];
    // An absolute move brings the average of the corners to (x, y) and keeps the shape: corner x
    // values 10, 30, 10, 30 moved to 100 shift by 80, to 90 and 110.
    dx -= TruncToInt(sumX * 0.25), dy -= TruncToInt(sumY * 0.25);
  }
  for (int k = 0; k < 4; ++k) p.cornerX[k] = p.startCornerX[k] + dx, p.cornerY[k] = p.startCornerY[k] + dy;
}

void Zere_Picture::Move(int32_t x, int32_t y, int32_t pattern, int32_t opacity, int32_t blend, int32_t frames,
                        int32_t zoomX, int32_t zoomY, int32_t angle, int32_t color, int32_t delay,
                        int32_t relative) {
  if (delay >= 1) {
    QueuePictureCommand(*this, {delay, 2, x, y, pattern, opacity, blend, frames, zoomX, zoomY, angle, color,
                                relative ? 1 : 0}, "", AppendWatchText(1));
    return;
  }
  FreezeRunningChange(*this, fourCorner != 0);
  if (fourCorner) {
    ShiftFourCorners(*this, x, y, relative != 0);
  } else {
    // Relative moves count from the frozen start, where the picture stands now, not from the old
    // target: at 155, a move by 10 aims at 165.
    this->x = relative ? startX + x : x;
    this->y = relative ? startY + y : y;
  }
  SetTargets(*this, pattern, opacity, blend, zoomX, zoomY, angle, color);
  if (isString) {  // the text may lay out to another size now; the start size stays
    int w = 0, h = 0;
    textObject->Measure(&w, &h);
    cellWidth = w, cellHeight = h;
  }
  if (!PicturePatternInRange(*this)) return;
  framesLeft = totalFrames = frames;
}

void Zere_Picture::MoveCorners(const std::array<int32_t, 8>& c, int32_t pattern, int32_t opacity, int32_t blend,
                               int32_t frames, int32_t zoomX, int32_t zoomY, int32_t angle, int32_t color,
                               int32_t delay, int32_t relative) {
  if (delay >= 1) {
    QueuePictureCommand(*this, {delay, 6, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], pattern, opacity, blend,
                                frames, zoomX, zoomY, angle, color, relative ? 1 : 0}, "", AppendWatchText(1));
    return;
  }
  if (!IsImagePicture(*this)) {
    // Strings and windows have no corner form, so the first corner serves as their position. The
    // delay is passed as 0 since it was dealt with above.
    return Move(c[0], c[1], pattern, opacity, blend, frames, zoomX, zoomY, angle, color, 0, relative);
  }
  // Must come before the freeze, which reads the corners this fills in and lowers the frames left.
  if (!fourCorner) CornersFromCurrentRectangle(*this);
  FreezeRunningChange(*this, true);
  for (int k = 0; k < 4; ++k) {
    // c holds x and y in turn, so corner 1 takes c[2] and c[3]. The 0.0 makes the sum a double,
    // which large values cannot overflow.
    cornerX[k] = (relative ? startCornerX[k] : 0.0) + c[2 * k];
    cornerY[k] = (relative ? startCornerY[k] : 0.0) + c[2 * k + 1];
  }
  SetTargets(*this, pattern, opacity, blend, zoomX, zoomY, angle, color);
  if (!PicturePatternInRange(*this)) return;
  framesLeft = totalFrames = frames;
  // Set only once the pattern is accepted; from here on Move shifts the corners instead of x and
  // y.
  fourCorner = 1;
}
