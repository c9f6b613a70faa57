/*
 * Holds what the game wants of the main window in one shared record and hands it to SDL. Setters
 * for size, title, icon, mode, magnification, style and display store their value first and touch
 * the window only if it exists, so StartDisplay can apply earlier settings once it opens. In the
 * other direction OnEvent, run by the message pump, brings focus, maximise, restore and size
 * changes back into the record. Stop undoes the registration and clears the record at shutdown.
 */
#include "platform/display/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input/scripted_devices.h"
#include "platform/internal/main_window.h"
#include "platform/internal/services.h"
#include "platform/never_destroyed.h"
#include "platform/platform.h"

namespace platform {
namespace {

// How long a restore waits for the window system to give the window its normal size back.
constexpr Uint32 kRestoreWaitMs = 1000;

struct DisplayState {
  int screenWidth = 0, screenHeight = 0;  // 0: take the window's size when it opens
  std::string title;
  bool titleSet = false;
  std::vector<uint8_t> icon;
  int iconWidth = 0, iconHeight = 0;
  bool windowed = true;
  double magnification = 1.0;
  int requestedWidth = 0, requestedHeight = 0;  // the size the magnification last asked for
  int style = WINDOW_STYLE_FRAMED;
  bool maximized = false;
  bool systemMaximized = false;  // the window system resized the window while it was maximised
  bool sizeChanged = false;      // a size change came through the event pump
  bool active = true;
  int displayIndex = -1;
  void (*maximizeHook)(bool) = nullptr;
  void (*deviceRestoredHook)() = nullptr;
  int listener = 0;
};

DisplayState& State() {
  static NeverDestroyed<DisplayState> state;
  return state.Get();
}

SDL_Window* Window() { return internal::MainSdlWindow(); }

// Does nothing in full screen or before a screen size is known; the stored values wait for the
// next call. A 640 x 480 screen at 1.5 asks for 960 x 720, and the lower limit of 1 keeps a tiny
// factor from rounding to a zero size.
void ApplyWindowSize() {
  DisplayState& s = State();
  if (!Window() || !s.windowed || s.screenWidth <= 0) return;
  int w = std::max(1, int(std::lround(s.screenWidth * s.magnification)));
  int h = std::max(1, int(std::lround(s.screenHeight * s.magnification)));
  // Noted before the call, so that FollowUserResize can tell the size event this request causes
  // from a drag.
  s.requestedWidth = w, s.requestedHeight = h;
  SDL_SetWindowSize(Window(), w, h);
}

// The user dragged the window to a new size: the magnification follows, as the kit's does.
void FollowUserResize(int w, int h) {
  DisplayState& s = State();
  if (!s.windowed || s.maximized || s.screenWidth <= 0 || w <= 0) return;
  // The answer to our own request must not change the factor: 333 pixels at 0.5 ask for 167, and
  // 167 / 333 would turn the exact 0.5 into about 0.5015.
  if (w == s.requestedWidth && h == s.requestedHeight) return;
  // The width alone decides: a 640-pixel screen dragged to 960 gives 1.5, whatever the height.
  s.magnification = std::clamp(double(w) / s.screenWidth, 0.01, 16.0);
  s.requestedWidth = w, s.requestedHeight = h;
}

// The borderless style only drops the frame: the window stays resizable, since a window whose size the
// window system may not change (minimum = maximum) cannot be maximised.
void ApplyStyle() {
  if (!Window()) return;
  bool framed = State().style != WINDOW_STYLE_BORDERLESS;
  SDL_SetWindowBordered(Window(), framed ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(Window(), SDL_TRUE);
}

// The full-screen state changes first, because a size is only meant for the normal window;
// ApplyWindowSize returns early in full screen.
void ApplyWindowMode() {
  if (!Window()) return;
  SDL_SetWindowFullscreen(Window(), State().windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  ApplyWindowSize();
}

// Both the commands and the window system's events end up here, and the hook runs only on a real
// change, so a command followed by its event is told once. The flag is set first, so a hook that
// asks IsWindowMaximized gets the new answer.
void SetMaximized(bool maximized) {
  DisplayState& s = State();
  if (s.maximized == maximized) return;
  s.maximized = maximized;
  if (s.maximizeHook) s.maximizeHook(maximized);
}

void OnEvent(const SDL_Event& event, void*) {
  if (event.type == SDL_RENDER_DEVICE_RESET && State().deviceRestoredHook) State().deviceRestoredHook();
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      State().active = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      State().active = false;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetMaximized(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      State().systemMaximized = false;
      SetMaximized(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      State().sizeChanged = true;
      // RestoreWindow waits only if this was noted, so where maximising resizes nothing there is
      // no delay.
      if (State().maximized) State().systemMaximized = true;
      FollowUserResize(event.window.data1, event.window.data2);
      break;
    default:
      break;
  }
}

// The window system restores a maximised window in its own time, back to where and how large it was: sizes
// and positions set before that would be undone by it, so the restore waits for the window's size to change.
void AwaitRestore() {
  DisplayState& s = State();
  // Cleared first, so that only a size change pumped from here on ends the wait.
  s.sizeChanged = false;
  // The unsigned difference stays right when the tick counter wraps. The wait also ends when
  // ProcessMessages returns false.
  const Uint32 start = SDL_GetTicks();
  while (!s.sizeChanged && SDL_GetTicks() - start < kRestoreWaitMs && ProcessMessages()) SDL_Delay(1);
}

// The listener goes first, since its number is lost when the record is reset. Hooks and stored
// settings are dropped too.
void Stop() {
  internal::RemoveEventListener(State().listener);
  State() = DisplayState{};
}

int WindowDisplay() {
  int index = Window() ? SDL_GetWindowDisplayIndex(Window()) : 0;
  return index < 0 ? 0 : index;
}

}  // namespace

void SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  State().screenWidth = width;
  State().screenHeight = height;
  ApplyWindowSize();
}

void GetScreenSize(int* width, int* height) {
  *width = State().screenWidth;
  *height = State().screenHeight;
}

void SetWindowTitle(const std::string& utf8) {
  State().title = utf8;
  // Tells an empty title that was asked for from none at all, where StartDisplay leaves the
  // window's own.
  State().titleSet = true;
  if (Window()) SDL_SetWindowTitle(Window(), utf8.c_str());
}

std::string GetWindowTitle() {
  if (Window()) return SDL_GetWindowTitle(Window());
  return State().title;
}

bool SetWindowIconImage(const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 || width > 1024 || height > 1024) return false;
  DisplayState& s = State();
  // `rgba` must hold width x height x 4 bytes, 4096 for a 32 x 32 icon. The copy lets the icon be
  // set before the window exists.
  s.icon.assign(rgba, rgba + size_t(width) * height * 4);
  s.iconWidth = width;
  s.iconHeight = height;
  ApplyWindowIcon();
  return true;
}

void ApplyWindowIcon() {
  DisplayState& s = State();
  if (!Window() || s.icon.empty()) return;
  // The surface borrows the pixels of `s.icon`, and SDL copies them for the window, so freeing the
  // surface leaves the stored icon intact.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(s.icon.data(), s.iconWidth, s.iconHeight, 32,
                                                            s.iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(Window(), surface);
  SDL_FreeSurface(surface);
}

void SetWindowMode(bool windowed) {
  // Stored before the switch, so that size events caused by full screen are not taken for a drag.
  State().windowed = windowed;
  ApplyWindowMode();
}

bool IsWindowMode() { return State().windowed; }

void SetWindowMagnification(double factor) {
  // NaN would pass through the clamp and spoil every later size; infinities are refused with it.
  if (!std::isfinite(factor)) return;
  State().magnification = std::clamp(factor, 0.01, 16.0);
  ApplyWindowSize();
}

double GetWindowMagnification() { return State().magnification; }

void GetWindowSize(int* width, int* height) {
  *width = *height = 0;
  if (Window()) SDL_GetWindowSize(Window(), width, height);
}

void SetWindowPosition(int x, int y) {
  if (Window()) SDL_SetWindowPosition(Window(), x, y);
}

void GetWindowPosition(int* x, int* y) {
  *x = *y = 0;
  if (Window()) SDL_GetWindowPosition(Window(), x, y);
}

void SetWindowStyle(int style) {
  State().style = style;
  ApplyStyle();
}

int GetWindowStyle() { return State().style; }

void MaximizeWindow() {
  if (Window()) SDL_MaximizeWindow(Window());
  // Set without waiting for the event, so the size change that follows counts as the window
  // system's and not as a drag.
  SetMaximized(true);
}

void RestoreWindow() {
  if (Window()) SDL_RestoreWindow(Window());
  if (Window() && State().systemMaximized) AwaitRestore();
  // Cleared after the wait, because a size change pumped while the window still counts as
  // maximised sets it again.
  State().systemMaximized = false;
  SetMaximized(false);
}

bool IsWindowMaximized() { return State().maximized; }
void SetWindowMaximizeHook(void (*hook)(bool)) { State().maximizeHook = hook; }
void SetDeviceRestoredHook(void (*hook)()) { State().deviceRestoredHook = hook; }
bool IsWindowActive() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->windowActive;
  return State().active;
}

int GetDisplayCount() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  return std::max(0, SDL_GetNumVideoDisplays());
}

void SetDisplayNumber(int index) {
  // Kept even when it cannot be used yet; StartDisplay tries it again.
  State().displayIndex = index;
  if (Window() && index >= 0 && index < GetDisplayCount())
    SDL_SetWindowPosition(Window(), SDL_WINDOWPOS_CENTERED_DISPLAY(index),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(index));
}

bool GetDisplayBounds(int index, int* x, int* y, int* width, int* height) {
  SDL_Rect r{};
  if (index < 0 || index >= GetDisplayCount() || SDL_GetDisplayBounds(index, &r) != 0) return false;
  *x = r.x, *y = r.y, *width = r.w, *height = r.h;
  return true;
}

int GetDisplayAtPoint(int x, int y) {
  SDL_Point p{x, y};
  for (int i = 0; i < GetDisplayCount(); ++i) {
    SDL_Rect r{};
    // The right and bottom edges are outside: with two 1920-pixel displays side by side, x = 1920
    // is on the second.
    if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) return i;
  }
  return 0;
}

void GetMaximizedClientSize(int* width, int* height) {
  *width = *height = 0;
  if (GetDisplayCount() == 0) return;
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(WindowDisplay(), &r) != 0) return;
  int top = 0;
  // The title bar comes off the usable height, so 1040 with a 30-pixel bar gives 1010. Where the
  // border size is unknown nothing is taken off.
  if (!Window() || SDL_GetWindowBordersSize(Window(), &top, nullptr, nullptr, nullptr) != 0) top = 0;
  *width = r.w;
  *height = std::max(0, r.h - top);
}

int GetDesktopColourDepth() {
  SDL_DisplayMode mode{};
  if (GetDisplayCount() == 0 || SDL_GetDesktopDisplayMode(WindowDisplay(), &mode) != 0) return 32;
  int bits = int(SDL_BITSPERPIXEL(mode.format));
  if (bits == 16 || bits == 15) return 16;
  return 32;  // 24-bit displays draw 32-bit pixels
}

namespace internal {

void StartDisplay() {
  DisplayState& s = State();
  s.maximized = false;
  s.active = true;
  // Has to come before ApplyWindowMode, which sizes the window only when the screen size is known.
  if (s.screenWidth <= 0) SDL_GetWindowSize(Window(), &s.screenWidth, &s.screenHeight);
  if (s.titleSet) SDL_SetWindowTitle(Window(), s.title.c_str());
  // Moved before the mode is applied, since desktop full screen covers the display the window is
  // on.
  if (s.displayIndex >= 0) SetDisplayNumber(s.displayIndex);
  ApplyStyle();
  ApplyWindowMode();
  ApplyWindowIcon();
  s.listener = AddEventListener(OnEvent, nullptr);
  AddShutdownHandler(Stop);
}

}  // namespace internal
}  // namespace platform
