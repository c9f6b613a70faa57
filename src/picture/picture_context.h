#pragma once
// What the pictures read of the layers above them: the execution point of the running event with the current
// map, the map's display origin and its loop flags. The runtime installs them at start-up; without them the
// execution point is (-1, -1, -1, -1), the origin (0, 0) and nothing loops.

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

// The map's loop flags and size in tiles; without a source nothing loops.
struct PictureMapLoop {
  bool loopsX = false, loopsY = false;
  int32_t width = 0, height = 0;
};
extern PictureMapLoop (*gPictureMapLoopSource)();

// Takes a screen snapshot of a kind (2 the full screen) when one is due: 1 when a new one was taken.
extern int (*gPictureSnapshotTaker)(int kind);

PictureExecutionPoint CurrentPictureExecutionPoint();
PictureMapLoop CurrentMapLoop();
void CurrentDisplayOrigin(int32_t& x, int32_t& y);
