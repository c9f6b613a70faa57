#pragma once
// What the pictures read of the layers above them: the execution point of the running event with the current
// map, and the map's display origin. The runtime installs both at start-up; without them the execution point
// is (-1, -1, -1, -1) and the origin (0, 0).

#include <cstdint>

struct PictureExecutionPoint {
  int32_t map = -1;
  int32_t mapEvent = -1;
  int32_t commonEvent = -1;
  int32_t line = -1;
};

extern PictureExecutionPoint (*gPictureExecutionPointSource)();
// The display origin in quarter pixels.
extern void (*gPictureDisplayOriginSource)(int32_t& x, int32_t& y);

PictureExecutionPoint CurrentPictureExecutionPoint();
void CurrentDisplayOrigin(int32_t& x, int32_t& y);
