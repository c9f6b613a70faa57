// Showing a picture by its four corners, and a compiled text as a string picture.

#include <memory>

#include "picture/picture_context.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_layout_share.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"
#include "picture/picture_show.h"
#include "picture/picture_show_steps.h"
#include "state/data_version.h"
#include "state/zere_system.h"

namespace {

// An ordinary picture turns into a four-corner one from the rectangle it was last drawn in.
void CornersFromDrawnRectangle(Zere_Picture& p) {
  p.cornerX = {p.drawnLeft, p.drawnRight, p.drawnLeft, p.drawnRight};
  p.cornerY = {p.drawnTop, p.drawnTop, p.drawnBottom, p.drawnBottom};
}

void SetCornerTargets(Zere_Picture& p, const PictureShowArgs& a, const double* xs, const double* ys) {
  for (int k = 0; k < 4; ++k) {
    p.cornerX[k] = (a.relative ? p.startCornerX[k] : 0.0) + xs[k];
    p.cornerY[k] = (a.relative ? p.startCornerY[k] : 0.0) + ys[k];
  }
}

void SetUpText(Zere_Picture& p, const SharedText& text) {
  p.text = text;
  TextObject& t = *p.textObject;
  t.instant = 0;
  t.sourceText = text;
  t.appliedText.clear();
  t.nearestSampling = p.nearestSampling;
  const PictureExecutionPoint point = CurrentPictureExecutionPoint();
  t.originMapEvent = point.mapEvent, t.originCommonEvent = point.commonEvent, t.originLine = point.line;
}

// Measures the text, or takes the layout that the range's first picture (or the frame's first queued show)
// made of the same text. An empty text
// is not laid out at all (each picture keeps the size its last text had), so it is not shared.
void MeasureText(TextObject& t, std::shared_ptr<const TextLayout>* layout, int* w, int* h) {
  if (layout && *layout) {
    t.TakeLayout(**layout);
    *w = (*layout)->width, *h = (*layout)->height;
    return;
  }
  t.Measure(w, h);
  if (layout && !t.sourceText.empty()) *layout = t.MadeLayout(*w, *h);
}

}  // namespace

void Zere_Picture::ShowByCorners(const PictureShowArgs& a, const std::string& name) {
  if (a.delay >= 1) return QueuePictureCommand(*this, ShowQueueEntry(kShowCorners, a), name, AppendWatchText(0));
  isString = windowKind = 0;
  shapeKind = -1;
  ResetForShow(*this);
  if (!fourCorner) CornersFromDrawnRectangle(*this);
  int32_t sx = a.splitX, sy = a.splitY;
  if (!CheckSplit(*this, sx, sy)) {
    erased = 1;
    return;
  }
  double xs[4], ys[4];
  for (int k = 0; k < 4; ++k) xs[k] = a.corners[size_t(2 * k)], ys[k] = a.corners[size_t(2 * k + 1)];
  LinkShownPoints(*this, a, xs, ys, 4);
  previousImageHandle = imageHandle;
  std::string shown = name;
  if (!LoadShownImage(*this, shown, sx, sy)) {
    erased = 1;
    return;
  }
  if (shown != fileName) TakeShownName(*this, shown);
  FreezeRunningChange(*this, true);
  SetCornerTargets(*this, a, xs, ys);
  const bool upright = gDataVersion >= 312;  // from 312 a four-corner show stands upright at natural size
  SetShowTargets(*this, a, !upright);
  if (upright) angle = 0, zoomX = zoomY = 100.0;
  if (previousImageHandle == 0) {
    for (int k = 0; k < 4; ++k) startCornerX[k] = cornerX[k] = xs[k], startCornerY[k] = cornerY[k] = ys[k];
    StartAsFirstShow(*this, a);
    startAngle = a.angle == kPictureKeep ? 0 : a.angle;
  } else {
    startAnchor = anchor, startCellWidth = cellWidth, startCellHeight = cellHeight;
  }
  if (!PicturePatternInRange(*this)) return;
  fourCorner = 1;
  wrapTotalX = wrapTotalY = 0;
  framesLeft = totalFrames = a.frames;
}

void Zere_Picture::ShowString(const PictureShowArgs& a, const SharedText& compiledText,
                              std::shared_ptr<const TextLayout>* layout) {
  if (a.delay >= 1) {
    return QueuePictureCommand(*this, ShowQueueEntry(kShowString, a), compiledText, AppendWatchText(0));
  }
  isString = 1, windowKind = 0;
  shapeKind = -1, shapeFill = 1;
  ResetForShow(*this);
  double nx = a.x, ny = a.y;
  LinkShownPoints(*this, a, &nx, &ny, 1);
  SetUpText(*this, compiledText);
  if (!loadedFileName.empty()) gPictureImageCache.releaseCandidates.insert(loadedFileName);
  loadedFileName.clear(), fileName.clear();
  imageHandle = previousImageHandle = 0;
  FreezeRunningChange(*this, false, false);
  x = a.relative ? nx + startX : nx;
  y = a.relative ? ny + startY : ny;
  SetShowTargets(*this, a, true);
  StartAsFirstShow(*this, a);  // every string show fades in from opacity 0
  startX = nx, startY = ny;
  framesLeft = totalFrames = a.frames;
  textObject->originX = float(startX), textObject->originY = float(startY);
  textObject->speed = gSystem.textSpeedDefault;
  // Not in a range show: a queued show takes the layout the frame's other shows of the text made.
  if (!layout && PictureLayoutShare::Open()) layout = PictureLayoutShare::Open()->SlotFor(compiledText);
  int w = 0, h = 0;
  MeasureText(*textObject, layout, &w, &h);
  cellWidth = startCellWidth = w, cellHeight = startCellHeight = h;
  wrapTotalX = wrapTotalY = 0;
}

void ShowPicturesByCorners(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& a) {
  ShowOverRange(first, last, [&](Zere_Picture& p) { p.ShowByCorners(a, name); });
}

void ShowStringPictures(int32_t first, int32_t last, const SharedText& compiledText, const PictureShowArgs& a) {
  // Every picture and queued entry shares the one text; shown now, the first picture lays it out and the
  // others take its layout.
  std::shared_ptr<const TextLayout> layout;
  ShowOverRange(first, last, [&](Zere_Picture& p) { p.ShowString(a, compiledText, &layout); });
}
