#include "platform/display/screen_fit.h"

#include <algorithm>

#include "platform/display/display.h"

namespace platform {
namespace {

int FloorDiv(long long a, long long b) { return int(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// value * numerator / denominator, rounded to the nearest whole number (all positive).
int ScaleRounded(long long value, long long numerator, long long denominator) {
  return int((2 * value * numerator + denominator) / (2 * denominator));
}

// One axis of AreaToScreen: the screen pixel under the centre of area pixel `a`, the inverse of
// ScreenToArea wherever the picture has at least as many pixels as the screen. Inside the area the result
// stays on the screen.
int AreaToScreenAxis(int a, int start, int length, int screen, int area) {
  const int v = FloorDiv((2LL * (a - start) + 1) * screen, 2LL * length);
  return a >= 0 && a < area ? std::clamp(v, 0, screen - 1) : v;
}

}  // namespace

ScreenFit FitScreen(int screenWidth, int screenHeight, int areaWidth, int areaHeight) {
  if (screenWidth <= 0 || screenHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return ScreenFit{};
  ScreenFit f{screenWidth, screenHeight, areaWidth, areaHeight, 0, 0, areaWidth, areaHeight};
  const long long wide = static_cast<long long>(areaWidth) * screenHeight;
  const long long tall = static_cast<long long>(areaHeight) * screenWidth;
  if (wide > tall)  // bars left and right
    f.width = std::clamp(ScaleRounded(screenWidth, areaHeight, screenHeight), 1, areaWidth);
  else if (tall > wide)  // bars above and below
    f.height = std::clamp(ScaleRounded(screenHeight, areaWidth, screenWidth), 1, areaHeight);
  f.x = (areaWidth - f.width) / 2;
  f.y = (areaHeight - f.height) / 2;
  return f;
}

ScreenFit MainWindowFit(int areaWidth, int areaHeight) {
  int sw = 0, sh = 0;
  GetScreenSize(&sw, &sh);
  return FitScreen(sw, sh, areaWidth, areaHeight);
}

ScreenFit MainWindowPointFit() {
  int w = 0, h = 0;
  GetWindowSize(&w, &h);
  return MainWindowFit(w, h);
}

void AreaToScreen(const ScreenFit& fit, int areaX, int areaY, int* x, int* y) {
  *x = AreaToScreenAxis(areaX, fit.x, fit.width, fit.screenWidth, fit.areaWidth);
  *y = AreaToScreenAxis(areaY, fit.y, fit.height, fit.screenHeight, fit.areaHeight);
}

void ScreenToArea(const ScreenFit& fit, int x, int y, int* areaX, int* areaY) {
  *areaX = fit.x + FloorDiv((2LL * x + 1) * fit.width, 2LL * fit.screenWidth);
  *areaY = fit.y + FloorDiv((2LL * y + 1) * fit.height, 2LL * fit.screenHeight);
}

}  // namespace platform
