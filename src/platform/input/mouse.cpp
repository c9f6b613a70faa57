/*
 * Gathers pointer position, held buttons and wheel turns from SDL events into one state that the
 * readers below translate. Positions are stored in window coordinates and pass through the
 * window's fit on each read; SetMousePosition goes the opposite way. Presses and wheel turns add
 * up between reads and are handed out once, so a second reader in the same frame misses them.
 * While a script is set, position, buttons, vertical wheel and cursor visibility come from it
 * instead. StartMouse has to run before events arrive here.
 */
#include "platform/input/mouse.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/display/screen_fit.h"
#include "platform/input/scripted_devices.h"
#include "platform/internal/main_window.h"
#include "platform/internal/press_latch.h"
#include "platform/internal/services.h"

namespace platform {
namespace {

struct MouseState {
  int windowX = 0, windowY = 0;  // window coordinates of the last motion
  int buttons = 0;
  // Its bits line up with `buttons`, so GetMouseButtons can OR the two: latch bit 2 is the value
  // 4, the middle button.
  internal::PressLatch<3> presses;  // by the index of the MouseButtonBit, 1 << index
  int wheel = 0, hwheel = 0;
  bool confined = false;
  bool outside = false;  // the pointer left the window
  int listener = 0;
};

MouseState& State() {
  static MouseState state;
  return state;
}

// The index of the button's MouseButtonBit (1 << index), or -1 for a button the kit does not report.
int ButtonIndex(Uint8 button) {
  // SDL numbers the middle button before the right one and the kit the other way round, so the
  // index can't be computed from SDL's number.
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

void OnButton(const SDL_MouseButtonEvent& event) {
  MouseState& s = State();
  // Stored before the button is looked up, so a click of an unreported button still updates the
  // position.
  s.windowX = event.x, s.windowY = event.y;
  const int index = ButtonIndex(event.button);
  if (index < 0) return;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    s.buttons |= 1 << index;
    s.presses.Press(size_t(index));
  } else {
    s.buttons &= ~(1 << index);
  }
}

void OnEvent(const SDL_Event& event, void*) {
  MouseState& s = State();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      s.windowX = event.motion.x, s.windowY = event.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnButton(event.button);
      break;
    case SDL_MOUSEWHEEL: {
      // SDL marks reversed scrolling as flipped; the sign turns it back, so a flipped y of -1
      // counts as +1.
      int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      s.wheel += sign * event.wheel.y;
      s.hwheel += sign * event.wheel.x;
      break;
    }
    case SDL_WINDOWEVENT:
      // A release over another window may not arrive here, and the button would then stay held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        s.buttons = 0;
        s.presses.Clear();
      }
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) s.outside = true;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) s.outside = false;
      break;
    default:
      break;
  }
}

// Window systems that tell where the pointer is on the desktop (Wayland does not).
bool HasDesktopPointer() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "windows") == 0 ||
                    std::strcmp(driver, "cocoa") == 0);
}

// Outside the window no motion arrives; the kit still reports the pointer, relative to the window (negative
// over the title bar).
void FollowPointerOutside() {
  MouseState& s = State();
  SDL_Window* window = internal::MainSdlWindow();
  // While a button is held the position is left to the motion events.
  if (!s.outside || s.buttons || !window || !HasDesktopPointer()) return;
  int gx, gy, wx, wy;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window, &wx, &wy);
  // With the window at (200, 150) and the pointer at (260, 130) on the desktop, this gives (60,
  // -20): above the window's content.
  s.windowX = gx - wx, s.windowY = gy - wy;
}

void Stop() {
  internal::RemoveEventListener(State().listener);
  State() = MouseState{};
}

}  // namespace

void GetMousePosition(int* x, int* y) {
  if (ScriptedDevices* script = GetScriptedDevices()) {
    *x = script->mouseX, *y = script->mouseY;
    return;
  }
  FollowPointerOutside();
  AreaToScreen(MainWindowPointFit(), State().windowX, State().windowY, x, y);
}

void SetMousePosition(int x, int y) {
  MouseState& s = State();
  // The target goes into the stored position as well, so the next read need not wait for the
  // motion event of the warp.
  ScreenToArea(MainWindowPointFit(), x, y, &s.windowX, &s.windowY);
  if (SDL_Window* window = internal::MainSdlWindow()) SDL_WarpMouseInWindow(window, s.windowX, s.windowY);
}

bool GetDesktopMousePosition(int* x, int* y) {
  *x = *y = 0;
  if (!HasDesktopPointer()) return false;
  SDL_GetGlobalMouseState(x, y);
  return true;
}

int GetMouseButtons() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->mouseButtons;
  // A click quicker than a frame (a tap on a touchpad) counts as held for one read.
  return State().buttons | int(State().presses.Take().to_ulong());
}

int ReadMouseWheel() {
  if (ScriptedDevices* script = GetScriptedDevices()) return std::exchange(script->wheel, 0);
  int wheel = State().wheel;
  State().wheel = 0;
  return wheel;
}

int ReadMouseHWheel() {
  int wheel = State().hwheel;
  State().hwheel = 0;
  return wheel;
}

void SetCursorVisible(bool visible) {
  if (ScriptedDevices* script = GetScriptedDevices()) {
    script->cursorVisible = visible;
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool IsCursorVisible() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->cursorVisible;
  // Without video there is no cursor to ask SDL about, and it counts as visible.
  return !SDL_WasInit(SDL_INIT_VIDEO) || SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void ConfineCursor(bool on) {
  // Kept even when there is no window to grab, so IsCursorConfined tells what was asked for and
  // not whether SDL holds the pointer.
  State().confined = on;
  if (SDL_Window* window = internal::MainSdlWindow())
    SDL_SetWindowMouseGrab(window, on ? SDL_TRUE : SDL_FALSE);
}

bool IsCursorConfined() { return State().confined; }

namespace internal {

void StartMouse() {
  State() = MouseState{};
  State().listener = AddEventListener(OnEvent, nullptr);
  AddShutdownHandler(Stop);
}

}  // namespace internal
}  // namespace platform
