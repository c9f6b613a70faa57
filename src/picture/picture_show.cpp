// Showing a picture by position: an image, a window or a shape, faded in on a first show, or changed from
// where it stands over the frames; and the delayed shows of the queue.

#include "picture/picture_show.h"

#include <cmath>

#include "picture/picture_anchor.h"
#include "picture/picture_image_load.h"
#include "picture/picture_math.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"
#include "picture/picture_shape_name.h"
#include "picture/picture_show_steps.h"
#include "platform/movie/movie.h"

namespace {

// Window pictures take a shape name or an image split 3 x 3; image pictures the image of the name (a cut
// name leaves the plain file name in `name`).
bool ShowContent(Zere_Picture& p, int32_t kind, std::string& name, int32_t sx, int32_t sy) {
  if (kind != kShowWindow) return LoadShownImage(p, name, sx, sy);
  p.fourCorner = 0;
  if (!name.empty() && name[0] == '<') return TakeShapeName(p, name);
  return LoadPictureImage(p, 3, 3, name);
}

// A shown movie always starts from its beginning.
void RestartMovie(int32_t image) {
  if (platform::PlayMovieImage(image) != 1) return;
  platform::SeekMovieImage(image, 0);
  platform::PlayMovieImage(image);
}

// A four-corner picture shown with another file stands again at the centre of where its corners are.
void LeaveFourCorner(Zere_Picture& p) {
  if (!p.fourCorner) return;
  p.fourCorner = 0;
  double sumX = 0, sumY = 0;
  for (int k = 0; k < 4; ++k) {
    if (p.framesLeft > 0) {
      p.startCornerX[k] = TruncToInt(TimedDouble(p.cornerX[k], p.startCornerX[k], p.framesLeft, p.totalFrames));
      p.startCornerY[k] = TruncToInt(TimedDouble(p.cornerY[k], p.startCornerY[k], p.framesLeft, p.totalFrames));
    } else {
      p.startCornerX[k] = p.cornerX[k], p.startCornerY[k] = p.cornerY[k];
    }
    sumX += p.startCornerX[k], sumY += p.startCornerY[k];
  }
  p.x = p.startX = sumX * 0.25;
  p.y = p.startY = sumY * 0.25;
}

// A picture that keeps its image keeps the point it stands on when the anchor changes.
void FollowAnchorChange(Zere_Picture& p, int32_t newAnchor) {
  int32_t ox = 0, oy = 0, nx = 0, ny = 0;
  AnchorOffsetInt(p.anchor, p.cellWidth, p.cellHeight, ox, oy);
  AnchorOffsetInt(newAnchor, p.cellWidth, p.cellHeight, nx, ny);
  p.startX -= std::trunc((double(ox) - nx) * p.startZoomX / 100);
  p.startY -= std::trunc((double(oy) - ny) * p.startZoomY / 100);
}

void PlaceShown(Zere_Picture& p, const PictureShowArgs& a, double nx, double ny) {
  if (p.fourCorner) return ShiftFourCorners(p, nx, ny, a.relative != 0);
  p.x = a.relative ? nx + p.startX : nx;
  p.y = a.relative ? ny + p.startY : ny;
  if (p.previousImageHandle != 0) FollowAnchorChange(p, a.anchor);
}

// The integers of a queued show after [delay, kind], in order.
std::vector<int32_t*> EntryFields(int32_t kind, PictureShowArgs& a, int32_t& relative) {
  std::vector<int32_t*> fields;
  if (kind != kShowString) fields = {&a.splitX, &a.splitY};
  if (kind == kShowCorners) {
    for (int32_t& c : a.corners) fields.push_back(&c);
  } else {
    fields.insert(fields.end(), {&a.x, &a.y});
  }
  fields.insert(fields.end(), {&a.pattern, &a.opacity, &a.options, &a.frames, &a.zoomX, &a.zoomY, &a.angle,
                               &a.anchor, &a.color, &relative});
  return fields;
}

}  // namespace

void Zere_Picture::Show(const PictureShowArgs& a, int32_t kind, const std::string& name) {
  if (a.delay >= 1) return QueuePictureCommand(*this, ShowQueueEntry(kind, a), name, AppendWatchText(0));
  windowKind = kind == kShowWindow ? 1 : 0;
  isString = 0;
  shapeFill = 1;
  ResetForShow(*this);
  int32_t sx = a.splitX, sy = a.splitY;
  if (!windowKind && !CheckSplit(*this, sx, sy)) {
    erased = 1;
    return;
  }
  double nx = a.x, ny = a.y;
  LinkShownPoints(*this, a, &nx, &ny, 1);
  windowTiling = (a.options & 0x200) ? 1 : 0;
  previousImageHandle = imageHandle;
  std::string shown = name;
  if (!ShowContent(*this, kind, shown, sx, sy)) {
    erased = 1;
    return;
  }
  splitX = sx, splitY = sy;
  RestartMovie(imageHandle);
  if (shown != fileName) {
    TakeShownName(*this, shown);
    LeaveFourCorner(*this);
  }
  FreezeRunningChange(*this, fourCorner != 0, false);
  PlaceShown(*this, a, nx, ny);
  SetShowTargets(*this, a, true);
  if (previousImageHandle == 0) {
    StartAsFirstShow(*this, a);
    startX = nx, startY = ny;
  } else {
    startAnchor = anchor, startCellWidth = cellWidth, startCellHeight = cellHeight;
  }
  if (!PicturePatternInRange(*this)) return;
  wrapTotalX = wrapTotalY = 0;
  framesLeft = totalFrames = a.frames;
}

void ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& a, bool window) {
  ShowOverRange(first, last, [&](Zere_Picture& p) { p.Show(a, window ? kShowWindow : kShowImage, name); });
}

std::vector<int32_t> ShowQueueEntry(int32_t kind, const PictureShowArgs& a) {
  PictureShowArgs copy = a;
  int32_t relative = a.relative ? 1 : 0;
  std::vector<int32_t> ints{a.delay, kind};
  for (const int32_t* v : EntryFields(kind, copy, relative)) ints.push_back(*v);
  return ints;
}

PictureShowArgs ShowArgsOfEntry(const std::vector<int32_t>& ints) {
  PictureShowArgs a;
  int32_t relative = 0;
  const int32_t kind = ints.size() > 1 ? ints[1] : 0;
  const std::vector<int32_t*> fields = EntryFields(kind, a, relative);
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = i + 2 < ints.size() ? ints[i + 2] : 0;
  a.relative = relative ? 1 : 0;
  a.delay = 0;
  return a;
}

void RunQueuedShow(Zere_Picture& p, const std::vector<int32_t>& ints, const SharedText& argument) {
  const PictureShowArgs a = ShowArgsOfEntry(ints);
  switch (ints.size() > 1 ? ints[1] : -1) {
    case kShowImage:
    case kShowWindow: return p.Show(a, ints[1], argument);
    case kShowCorners: return p.ShowByCorners(a, argument);
    case kShowString: return p.ShowString(a, argument);
    default: return;
  }
}
