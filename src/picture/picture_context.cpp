#include "picture/picture_context.h"

PictureExecutionPoint (*gPictureExecutionPointSource)() = nullptr;
void (*gPictureDisplayOriginSource)(int32_t& x, int32_t& y) = nullptr;

PictureExecutionPoint CurrentPictureExecutionPoint() {
  return gPictureExecutionPointSource ? gPictureExecutionPointSource() : PictureExecutionPoint{};
}

void CurrentDisplayOrigin(int32_t& x, int32_t& y) {
  x = y = 0;
  if (gPictureDisplayOriginSource) gPictureDisplayOriginSource(x, y);
}
