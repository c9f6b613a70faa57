/*
 * Follows the fingers on the window through SDL's touch events and reports them as game-screen
 * points. OnEvent keeps one entry per finger id in the shared state, with positions as window
 * fractions; GetTouchPoint converts them only when asked, so a point follows the window's current
 * fit.
 */
#include "platform/input/touch.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/display/screen_fit.h"
#include "platform/internal/main_window.h"
#include "platform/internal/services.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

constexpr size_t MAX_TOUCH_POINTS = 32;

struct TouchPoint {
  int64_t id;
  float x, y;  // 0..1 across the window
};

struct TouchState {
  std::vector<TouchPoint> points;
  int listener = 0;
};

TouchState& State() {
  static NeverDestroyed<TouchState> state;
  return state.Get();
}

void OnEvent(const SDL_Event& event, void*) {
  if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERUP && event.type != SDL_FINGERMOTION) return;
  std::vector<TouchPoint>& points = State().points;
  const SDL_TouchFingerEvent& f = event.tfinger;
  auto it =
      std::find_if(points.begin(), points.end(), [&](const TouchPoint& p) { return p.id == f.fingerId; });
  if (event.type == SDL_FINGERUP) {
    // The order of the others is kept, so the indices after this one drop by one; a caller can
    // follow a finger by its id.
    if (it != points.end()) points.erase(it);
  } else if (it != points.end()) {
    it->x = f.x, it->y = f.y;
  } else if (event.type == SDL_FINGERDOWN && points.size() < MAX_TOUCH_POINTS) {
    // A finger beyond the limit stays untracked: its motion finds no entry, and only a new
    // touch-down can add it.
    points.push_back({f.fingerId, f.x, f.y});
  }
}

void Stop() {
  internal::RemoveEventListener(State().listener);
  State() = TouchState{};
}

}  // namespace

int GetTouchCount() { return int(State().points.size()); }

bool GetTouchPoint(int index, int* x, int* y, int64_t* id) {
  if (index < 0 || index >= GetTouchCount()) return false;
  const TouchPoint& p = State().points[size_t(index)];
  const ScreenFit fit = MainWindowPointFit();
  // With areaWidth 800, a fraction of 0.5 becomes 400 before AreaToScreen maps it to the screen.
  AreaToScreen(fit, int(std::clamp(p.x, 0.0f, 1.0f) * float(fit.areaWidth)),
               int(std::clamp(p.y, 0.0f, 1.0f) * float(fit.areaHeight)), x, y);
  // The window's far edge gives the screen's size, however wide the bar beyond the picture.
  *x = std::clamp(*x, 0, fit.screenWidth);
  *y = std::clamp(*y, 0, fit.screenHeight);
  *id = p.id;
  return true;
}

namespace internal {

void StartTouch() {
  State() = TouchState{};
  State().listener = AddEventListener(OnEvent, nullptr);
  AddShutdownHandler(Stop);
}

}  // namespace internal
}  // namespace platform
