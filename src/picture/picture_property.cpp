// The values that event commands read of a picture.

#include <algorithm>

#include "picture/picture_context.h"
#include "picture/picture_hit.h"
#include "picture/picture_list.h"
#include "picture/picture_math.h"
#include "picture/picture_typewriter.h"
#include "platform/movie/movie.h"
#include "state/data_version.h"
#include "state/input_state.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

namespace {

// Offset taken off a picture's coordinates; it stays (0, 0) unless the picture is scroll-linked,
// so callers subtract it without a test.
struct ScrollOffset {
  int32_t x = 0, y = 0;
};

ScrollOffset ScrollOf(const Zere_Picture& p) {
  ScrollOffset s;
  if (p.scrollLinked) {
    CurrentDisplayOrigin(s.x, s.y);
    // Integer division drops the remainder toward zero: 7 gives 1, -7 gives -1.
    s.x /= 4, s.y /= 4;
  }
  return s;
}

// Value reached between start and target at this frame; a negative framesLeft counts as 0.
double Current(double target, double start, const Zere_Picture& p) {
  return TimedDouble(target, start, std::max(0, p.framesLeft), p.totalFrames);
}
int32_t CurrentInt(int32_t target, int32_t start, const Zere_Picture& p) {
  return TimedInt(target, start, std::max(0, p.framesLeft), p.totalFrames);
}

// Property 0 and 1: the position, or the corners' mean for a four-corner picture.
int32_t Position(const Zere_Picture& p, bool yAxis) {
  const ScrollOffset scroll = ScrollOf(p);
  // Widened to 64 bits first, so the difference of two 32-bit values cannot overflow.
  const int64_t shift = int64_t{yAxis ? p.wrapTotalY : p.wrapTotalX} - (yAxis ? scroll.y : scroll.x);
  if (!p.fourCorner) {
    const double v = yAxis ? Current(p.y, p.startY, p) : Current(p.x, p.startX, p);
    return TruncToInt(v + static_cast<double>(shift));
  }
  const auto& target = yAxis ? p.cornerY : p.cornerX;
  const auto& start = yAxis ? p.startCornerY : p.startCornerX;
  int64_t sum = 0;
  // The running sum is truncated after each corner, which can lower the mean: 2.5, 2.5, 1.5, 1.5
  // run 2, 4, 5, 6 and give 6 / 4 = 1, not 2.
  for (int k = 0; k < 4; ++k) sum = TruncToInt(static_cast<double>(sum) + Current(target[k], start[k], p));
  return SaturateToInt32(sum / 4 + shift);
}

// Properties 13 to 20 alternate x and y by corner: 18 gives k = 2 and the y axis. Unlike Position,
// no wrap total is added.
int32_t Corner(const Zere_Picture& p, int32_t property) {
  if (!p.fourCorner) return -1;
  const int k = (property - 13) / 2;
  const bool yAxis = (property - 13) % 2 == 1;
  const ScrollOffset scroll = ScrollOf(p);
  const double v = yAxis ? Current(p.cornerY[k], p.startCornerY[k], p) : Current(p.cornerX[k], p.startCornerX[k], p);
  return TruncToInt(v - (yAxis ? scroll.y : scroll.x));
}

int32_t MovieLengthMs(const Zere_Picture& p) {
  // At least 1, as the overflow test below divides by it.
  const int64_t frameUs = std::max<int64_t>(1, platform::GetMovieImageFrameTimeUs(p.imageHandle));
  const int64_t frames = std::max(0, platform::GetMovieImageFrameCount(p.imageHandle));
  const int64_t limit = int64_t{1} << 62;
  // Testing by division first keeps the product within 2^62. 300 frames of 33333 us give 9999 ms.
  return SaturateToInt32(frames > limit / frameUs ? limit : frames * frameUs / 1000);
}

int32_t MoviePositionMs(const Zere_Picture& p) {
  const int32_t length = MovieLengthMs(p);
  const int64_t position = platform::GetMovieImagePositionMs(p.imageHandle);
  // In state 0 a position at most 24 ms before the end reads as the full length: of 10000 ms, 9976
  // gives 10000 but 9975 stays.
  if (platform::GetMovieImageState(p.imageHandle) == 0 && length > 0 && length - position <= 24) return length;
  return SaturateToInt32(position);
}

int32_t Size(const Zere_Picture& p, bool height) {
  if (p.windowKind == 0) return height ? p.cellHeight : p.cellWidth;
  // Windows keep their size in the split fields; 200 at 150 percent gives 300. The zoom is the
  // target, even while it is still changing.
  return TruncToInt(height ? p.splitY * p.zoomY / 100.0 : p.splitX * p.zoomX / 100.0);
}

}  // namespace

int32_t Zere_Picture::GetProperty(int32_t property) {
  switch (property) {
    case 0:
    case 1: return Position(*this, property == 1);
    case 2:
    case 3: return Size(*this, property == 3);
    case 4: return pattern;
    case 5: return CurrentInt(opacity, startOpacity, *this);
    case 6: return CurrentInt(angle, startAngle, *this);
    case 7: {
      const double zx = Current(zoomX, startZoomX, *this);
      // The y zoom answers only when the x zoom is exactly 100.
      return TruncToInt(zx == 100.0 ? Current(zoomY, startZoomY, *this) : zx);
    }
    case 8: {
      if (erased) return 0;
      Draw(0);  // this frame's geometry, also for a picture just shown or moved
      // The angle offset runs on its own frame counts, apart from the move's.
      const int32_t offset = TimedInt(angleOffsetTarget, angleOffsetStart, angleOffsetFramesLeft, angleOffsetFrames);
      const double turn = double(CurrentInt(angle, startAngle, *this)) + offset;
      return PointOverPicture(*this, gInput.mouseX, gInput.mouseY, turn, gDataVersion) ? 1 : 0;
    }
    // A picture being erased still counts as present until its frames run out.
    case 9: return erased || (erasing && framesLeft <= 0) ? 0 : 1;
    case 10:
      return !isString ? -1
                       : TypewriterDone(textObject->displayCounter, textObject->codeBytes, gFrameStep, textObject->speed,
                                        textObject->text.size());
    case 11: return TruncToInt(Current(zoomX, startZoomX, *this));
    case 12: return TruncToInt(Current(zoomY, startZoomY, *this));
    case 21: return MoviePositionMs(*this);
    case 22: return MovieLengthMs(*this);
    default: return property >= 13 && property <= 20 ? Corner(*this, property) : -1;
  }
}
