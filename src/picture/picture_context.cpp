/*
 * Holds the hooks through which the layers above answer the pictures; each Current function tests
 * its pointer on every call.
 */
#include "picture/picture_context.h"

PictureExecutionPoint (*gPictureExecutionPointSource)() = nullptr;
void (*gPictureDisplayOriginSource)(int32_t& x, int32_t& y) = nullptr;
PictureMapLoop (*gPictureMapLoopSource)() = nullptr;
int (*gPictureSnapshotTaker)(int kind) = nullptr;

PictureExecutionPoint CurrentPictureExecutionPoint() {
  return gPictureExecutionPointSource ? gPictureExecutionPointSource() : PictureExecutionPoint{};
}

void CurrentDisplayOrigin(int32_t& x, int32_t& y) {
  // Zeroed first, so a source that leaves a coordinate alone still yields 0.
  x = y = 0;
  if (gPictureDisplayOriginSource) gPictureDisplayOriginSource(x, y);
}

PictureMapLoop CurrentMapLoop() { return gPictureMapLoopSource ? gPictureMapLoopSource() : PictureMapLoop{}; }
