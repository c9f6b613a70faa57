/*
 * Runs a small SDL tool window with a text view, a status line and one button, all drawn in
 * software on the window surface. Its state sits in a single ToolWindow that outlives the window
 * itself. Creating the window registers an event listener that redraws it when exposed and passes
 * closing and button clicks to the handlers, and destroying it removes the listener. The Push
 * functions queue made-up SDL events, so they take the same path as real input.
 */
#include "platform/debug_window/debug_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/font/glyph_rasterizer.h"
#include "platform/font/soft_text.h"
#include "platform/internal/main_window.h"
#include "platform/internal/show_window.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

constexpr int kWidth = TOOL_WINDOW_WIDTH;
constexpr int kHeight = 480;
constexpr int kFontSize = 12;
constexpr int kStatusFontSize = 10;
constexpr int kLineHeight = 14;
constexpr int kBarHeight = 28;  // status line and button below the text view
// Lies inside the bar: the bar starts at y 452, and the button covers 454 up to 476.
constexpr SDL_Rect kButton{TOOL_BUTTON_X, kHeight - 26, TOOL_BUTTON_WIDTH, 22};
constexpr uint32_t kBackground = 0xFFFFFF, kBar = 0xE0E0E0, kButtonFace = 0xC8C8C8;

// Handlers, text and face id survive DestroyToolWindow; creating a window clears only the text,
// scroll and shown flag and replaces the labels.
struct ToolWindow {
  SDL_Window* window = nullptr;
  ToolWindowTexts texts;
  std::string text;
  int scrollX = 0;  // pixels the view is scrolled to the right
  bool shown = false;
  int listener = -1;
  int faceId = -2;  // -2 not looked up yet
  void (*onClose)() = nullptr;
  void (*onButton)() = nullptr;
  bool shutdownHandlerAdded = false;  // once per platform start; the platform forgets its handlers at quit
};

ToolWindow& State() {
  static NeverDestroyed<ToolWindow> w;
  return w.Get();
}

int FaceId() {
  ToolWindow& w = State();
  // Looked up on first use and then kept. A result below FAKE_FACE_ID is raised to it.
  if (w.faceId == -2) w.faceId = std::max(FallbackFaceId(), FAKE_FACE_ID);
  return w.faceId;
}

void Fill(SDL_Surface* s, const SDL_Rect& r, uint32_t rgb) {
  SDL_FillRect(s, &r, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// The byte of a 32-bit surface pixel that holds no colour.
int NonColourByte(const SDL_PixelFormat* f) {
  const uint32_t colour = f->Rmask | f->Gmask | f->Bmask;
  for (int b = 0; b < 4; ++b) {
    // Bytes are counted in memory order, so the mask for byte b depends on the byte order. On
    // little-endian with colour mask 0x00FFFFFF, bytes 0 to 2 hold colour and 3 is returned.
    const uint32_t mask = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xFFu << (8 * b) : 0xFF000000u >> (8 * b);
    if (!(colour & mask)) return b;
  }
  return 3;
}

// Draws one line of UTF-8 text in black, clipped to `clip`.
void DrawLine(SDL_Surface* s, int x, int y, std::string_view line, const SDL_Rect& clip,
              const GlyphStyle& style) {
  const SoftCanvas canvas{static_cast<uint8_t*>(s->pixels), s->pitch, clip.x, clip.y, clip.w, clip.h,
                          NonColourByte(s->format)};
  DrawSoftTextLine(canvas, x, y, line, style);
}

void Redraw() {
  ToolWindow& w = State();
  SDL_Surface* s = w.window ? SDL_GetWindowSurface(w.window) : nullptr;
  // The text drawing is given 32-bit pixels only, so a surface of another depth is left undrawn.
  if (!s || s->format->BytesPerPixel != 4) return;
  SDL_LockSurface(s);
  const SDL_Rect view{0, 0, kWidth, kHeight - kBarHeight};
  Fill(s, view, kBackground);
  Fill(s, SDL_Rect{0, kHeight - kBarHeight, kWidth, kBarHeight}, kBar);
  Fill(s, kButton, kButtonFace);
  std::vector<std::string_view> lines = SplitTextLines(w.text);
  const int visible = view.h / kLineHeight;
  size_t first = lines.size() > size_t(visible) ? lines.size() - size_t(visible) : 0;
  for (size_t i = first; i < lines.size(); ++i) {
    DrawLine(s, 2 - w.scrollX, int(i - first) * kLineHeight + 1, lines[i], view, ToolWindowTextStyle());
  }
  // The clip ends at the button's left edge, so a long status cannot run over the button.
  DrawLine(s, TOOL_STATUS_X, kHeight - 20, w.texts.status,
           SDL_Rect{0, kHeight - kBarHeight, kButton.x, kBarHeight}, ToolWindowStatusStyle());
  DrawLine(s, kButton.x + TOOL_BUTTON_LABEL_X, kButton.y + 4, w.texts.button, kButton, ToolWindowTextStyle());
  SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(w.window);
  // Some drivers draw window surfaces through a GL renderer of their own: give the main window its context.
  if (internal::MainSdlWindow() && internal::MainGlContext()) {
    SDL_GL_MakeCurrent(internal::MainSdlWindow(), internal::MainGlContext());
  }
}

void OnEvent(const SDL_Event& e, void*) {
  ToolWindow& w = State();
  if (!w.window) return;
  const uint32_t id = SDL_GetWindowID(w.window);
  // The window id keeps events of other windows from acting on this one.
  if (e.type == SDL_WINDOWEVENT && e.window.windowID == id) {
    // Closing does not destroy the window here. That is up to the handler, and without one the
    // window stays open.
    if (e.window.event == SDL_WINDOWEVENT_CLOSE && w.onClose) w.onClose();
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Redraw();
  } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT) {
    SDL_Point p{e.button.x, e.button.y};
    if (SDL_PointInRect(&p, &kButton) && w.onButton) w.onButton();
  }
}

void OnPlatformQuit() {
  DestroyToolWindow();
  // The next window created must register the handler again, since the platform drops its handlers
  // at quit.
  State().shutdownHandlerAdded = false;
}

}  // namespace

GlyphStyle ToolWindowStatusStyle() { return GlyphStyle{FaceId(), kStatusFontSize, 0, 0, true}; }
GlyphStyle ToolWindowTextStyle() { return GlyphStyle{FaceId(), kFontSize, 0, 0, true}; }

bool CreateToolWindow(const ToolWindowTexts& texts) {
  // There is one window at a time, so an old one and its listener go first.
  DestroyToolWindow();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  ToolWindow& w = State();
  // Asks SDL for a window surface without 3D acceleration. It is set before the surface is first
  // fetched in Redraw.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Created hidden, so that ShowToolWindowAt can place it before it appears.
  w.window = SDL_CreateWindow(texts.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                              kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY);
  if (!w.window) return false;
  w.texts = texts;
  w.text.clear();
  w.scrollX = 0;
  w.shown = false;
  w.listener = internal::AddEventListener(&OnEvent, nullptr);
  // The handler stays registered when the window is destroyed and created again, so the flag
  // prevents adding it twice.
  if (!w.shutdownHandlerAdded) internal::AddShutdownHandler(&OnPlatformQuit);
  w.shutdownHandlerAdded = true;
  return true;
}

// May be called at any time: the resets below make a second call do nothing.
void DestroyToolWindow() {
  ToolWindow& w = State();
  if (w.listener >= 0) internal::RemoveEventListener(w.listener);
  if (w.window) SDL_DestroyWindow(w.window);
  w.listener = -1;
  w.window = nullptr;
  w.shown = false;
}

bool ToolWindowExists() { return State().window != nullptr; }
bool ToolWindowShown() { return State().window && State().shown; }

void ShowToolWindowAt(int x, int y) {
  ToolWindow& w = State();
  if (!w.window) return;
  SDL_SetWindowPosition(w.window, x, y);
  w.shown = internal::ShowWindowBounded(w.window);
  // When showing did not succeed, nothing is drawn and the main window is not raised.
  if (!w.shown) return;
  Redraw();
  // Brings the main window back to the front with the input focus, which the new window may have
  // taken.
  if (SDL_Window* main = internal::MainSdlWindow()) SDL_RaiseWindow(main);
}

void GetToolWindowPosition(int* x, int* y) {
  *x = *y = 0;
  if (State().window) SDL_GetWindowPosition(State().window, x, y);
}

void SetToolWindowText(const std::string& utf8) {
  // Stored even while the window is hidden or absent; ShowToolWindowAt draws the stored text
  // later.
  State().text = utf8;
  if (ToolWindowShown()) Redraw();
}

const std::string& ToolWindowText() { return State().text; }

void SetToolWindowHandlers(void (*onClose)(), void (*onButton)()) {
  State().onClose = onClose;
  State().onButton = onButton;
}

// Only queues the event: onClose runs when the event is dispatched, not inside this call.
void PushToolWindowClose() {
  if (!State().window) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = SDL_GetWindowID(State().window);
  SDL_PushEvent(&e);
}

void PushToolWindowButtonClick() {
  if (!State().window) return;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(State().window);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  // The middle of the button, so the click passes the hit test in OnEvent.
  e.button.x = kButton.x + kButton.w / 2;
  e.button.y = kButton.y + kButton.h / 2;
  SDL_PushEvent(&e);
}

}  // namespace platform
