// The live map's frame: the event refresh, a running scroll, the shake, the screen pan/zoom, every map
// event's update and the frame counter. Distances are quarter pixels; shake and pan/zoom count frames.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "map/zere_map.h"
#include "state/frame_limits.h"
#include "state/saturate.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kFrameCounterWrap = 2400000;

// One axis of a scroll. `back` moves toward 0 (left or up) and wraps on a looping map; the other way stops
// at the far edge of a map that does not loop and grows freely on one that does.
void ScrollAxis(int32_t& origin, int32_t& rest, int32_t speed, int32_t dir, int32_t back, int32_t forward,
                int32_t tiles, int32_t view, bool loops) {
  if (rest <= 0) return;
  const int64_t step = std::clamp<int64_t>(speed, -int64_t{rest}, rest);
  if (dir == back) {
    if (!loops) {
      origin = int32_t(std::max<int64_t>(0, origin - step));
    } else {
      const int64_t m = int64_t{tiles} * gTileSize * 4;
      if (m > 0) origin = int32_t(((m - step + origin) % m + m) % m);
    }
  } else if (dir == forward) {
    const int64_t n = int64_t{origin} + step;
    if (loops) {
      origin = SaturateToInt32(n);
    } else {
      const int64_t most = std::min(n, (int64_t{tiles} * gTileSize - view) * 4);
      origin = int32_t(most < 0 ? 0 : most);
    }
  }
  rest = int32_t(std::max<int64_t>(0, int64_t{rest} - speed));
}

// The base distance per frame of scroll speed 0-15 for an axis distance `a` (speed 8: at once).
int64_t ScrollBase(int32_t speed, int64_t a) {
  const int64_t t2 = 2 * int64_t{std::max(1, gTileSize)};
  if (speed == 8) return std::min<int64_t>(a, 2000000000 / t2) * t2;
  if (speed < 8) return int64_t{1} << (std::clamp(speed, 0, 7) + 1);
  return int64_t{1} << std::clamp(speed, 9, 15);
}

int32_t AxisSpeed(int32_t speed, int64_t a, double length) {
  if (length <= 0.0) return 1;
  const double v = std::trunc(double(ScrollBase(speed, a)) * double(a) / length);
  return v < 1.0 ? 1 : int32_t(std::min(v, double(INT32_MAX)));
}

// One frame of one axis's shake, computed in 64 bits: power and speed reach 2^15 each.
void ShakeAxis(int32_t power, int32_t speed, int32_t& frames, int32_t& offset, int32_t& dir) {
  if (frames <= 0 && offset == 0) return;
  const int64_t delta = int64_t{speed} * power * dir * 64 / std::max(1, gFrameStep) / 10;
  const int64_t next = offset + delta;
  if (frames < 2 && next * offset <= 0) {
    offset = 0;
  } else {
    offset = SaturateToInt32(next);
  }
  const int64_t limit = int64_t{power} * 128;
  if (offset > limit) dir = -1;
  if (offset < -limit) dir = 1;
  if (frames >= 1 && frames <= 99999) --frames;
}

int32_t ShakePixels(int32_t offset) {
  return int32_t(int64_t{CharacterByte(BYTE_TILE_SIZE)} * offset / 2048);
}

// The pan/zoom value `remaining` frames before its target.
int32_t Interpolate(int32_t target, int32_t start, int32_t remaining, int32_t length) {
  const int64_t v = target - (int64_t{target} - start) * remaining / std::max(1, length);
  return SaturateToInt32(v);
}

}  // namespace

void Zere_Map::Update() {
  StartFrameCounts();
  if (eventRefreshRequest) RefreshEvents();
  const int32_t viewW = gScreenWidth / std::max(1, gScreenScale), viewH = gScreenHeight / std::max(1, gScreenScale);
  ScrollAxis(displayX, scrollRestX, scrollSpeedX, scrollDirX, 4, 6, GetWidth(), viewW, loopsX);
  ScrollAxis(displayY, scrollRestY, scrollSpeedY, scrollDirY, 8, 2, GetHeight(), viewH, loopsY);
  UpdateShake();
  shakePixelsX = ShakePixels(shakeOffsetX);
  shakePixelsY = ShakePixels(shakeOffsetY);
  UpdatePanZoom();
  // By index: an event's parallel page may load a saved game, which replaces this map's events.
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].Update();
    if (gSceneController.stateReplaced) return;
  }
  frameCounter = (frameCounter + 1) % kFrameCounterWrap;
}

void Zere_Map::UpdatePanZoom() {
  if (panFramesLeft < 1) {
    panX = panTargetX, panY = panTargetY, zoom = zoomTarget;
    return;
  }
  if (--panFramesLeft == 0) zoomStart = zoomTarget;
  panX = Interpolate(panTargetX, panStartX, panFramesLeft, panFrames);
  panY = Interpolate(panTargetY, panStartY, panFramesLeft, panFrames);
  zoom = Interpolate(zoomTarget, zoomStart, panFramesLeft, panFrames);
}

void Zere_Map::StartPanZoom(int32_t centreX, int32_t centreY, int32_t percent, int32_t frames) {
  zoomStart = Interpolate(zoomTarget, zoomStart, panFramesLeft, panFrames);
  if (zoomStart == 100) {
    panStartX = centreX, panStartY = centreY;
  } else {
    panStartX = Interpolate(panTargetX, panStartX, panFramesLeft, panFrames);
    panStartY = Interpolate(panTargetY, panStartY, panFramesLeft, panFrames);
  }
  panTargetX = centreX, panTargetY = centreY;
  zoomTarget = std::max(1, percent);
  panFrames = panFramesLeft = frames;
}

void Zere_Map::StartScroll(int32_t dx, int32_t dy, int32_t speed) {
  scrollDirX = dx > 0 ? 6 : 4;
  scrollDirY = dy > 0 ? 2 : 8;
  const int64_t ax = std::llabs(int64_t{dx}), ay = std::llabs(int64_t{dy});
  scrollRestX = int32_t(std::min<int64_t>(ax, INT32_MAX));
  scrollRestY = int32_t(std::min<int64_t>(ay, INT32_MAX));
  const double length = std::sqrt(double(ax) * double(ax) + double(ay) * double(ay));
  scrollSpeedX = AxisSpeed(speed, ax, length);
  scrollSpeedY = AxisSpeed(speed, ay, length);
}

void Zere_Map::UpdateShake() {
  ShakeAxis(shakePowerX, shakeSpeedX, shakeFramesX, shakeOffsetX, shakeDirX);
  ShakeAxis(shakePowerY, shakeSpeedY, shakeFramesY, shakeOffsetY, shakeDirY);
}
