/*
 * Opens an SDL window for a message box and runs a nested event loop until the box is answered.
 * RunMessageBoxWindow lays out and places the box, shows its window and hands it to RunLoop, which
 * feeds events through HandleBoxEvent to MessageBoxInput and repaints with Present. Open() holds
 * the window's id while the loop runs: the loop tells the box's events from others by it, and the
 * Push functions address their events with it and post nothing while it is 0.
 */
#include "platform/message_box/message_box_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/internal/main_window.h"
#include "platform/internal/show_window.h"
#include "platform/log.h"
#include "platform/message_box/message_box_draw.h"
#include "platform/message_box/message_box_input.h"
#include "platform/quit_signal.h"

namespace platform {
namespace {

constexpr int kScreenMargin = 80;  // the text leaves this much of the screen's width to the box's frame

// The hook stays set from one box to the next, while windowId is non-zero only around RunLoop.
struct OpenBox {
  Uint32 windowId = 0;
  void (*shownHook)(const BoxRect&) = nullptr;
};

OpenBox& Open() {
  static OpenBox box;
  return box;
}

// The screen area the box stays within, and the game window when it exists.
BoxRect UsableScreen(SDL_Window* owner) {
  // SDL reports a failed lookup as a negative index; display 0 is then used, as it is without an
  // owner.
  const int display = owner ? std::max(SDL_GetWindowDisplayIndex(owner), 0) : 0;
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
  return {r.x, r.y, r.w, r.h};
}

BoxRect WindowRect(SDL_Window* window) {
  BoxRect r;
  SDL_GetWindowPosition(window, &r.x, &r.y);
  SDL_GetWindowSize(window, &r.width, &r.height);
  return r;
}

void Present(SDL_Window* window, const MessageBoxLayout& box, const MessageBoxInput& input) {
  MessageBoxImage image;
  DrawMessageBox(box, input.Focus(), input.Pressed(), &image);
  // SDL owns the window surface and may make it anew when the window changes, so it is fetched at
  // each paint and not freed here.
  SDL_Surface* target = SDL_GetWindowSurface(window);
  // This surface borrows the pixels of image without copying them, so image must outlive it.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (target && source) {
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window);
  }
  SDL_FreeSurface(source);
}

// The -1 for other keys must not reach MessageBoxInput, which keeps -1 for "no key held":
// KeyUp(-1) would match that and answer the box. HandleBoxEvent therefore tests the result before
// each call.
int KeyOf(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return MB_KEY_ENTER;
    case SDLK_SPACE:
      return MB_KEY_SPACE;
    case SDLK_ESCAPE:
      return MB_KEY_ESCAPE;
    case SDLK_TAB:
      return key.mod & KMOD_SHIFT ? MB_KEY_PREVIOUS : MB_KEY_NEXT;
    case SDLK_RIGHT:
    case SDLK_DOWN:
      return MB_KEY_NEXT;
    case SDLK_LEFT:
    case SDLK_UP:
      return MB_KEY_PREVIOUS;
    default:
      return -1;
  }
}

// An event type not listed here gives 0, which is no window's id in SDL, so RunLoop passes it on
// to DispatchEvent.
Uint32 WindowIdOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_TEXTEDITING_EXT:
      return e.editExt.windowID;
    default:
      return 0;
  }
}

// One event of the box's window: the answer, or 0 while it stays open. `redraw` is set when it looks
// otherwise.
int HandleBoxEvent(const SDL_Event& e, MessageBoxInput& input, bool* redraw) {
  *redraw = e.type != SDL_MOUSEMOTION && e.type != SDL_TEXTINPUT;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      // Other window events, such as an exposure, give no answer but leave redraw set, so the box
      // is painted again.
      return e.window.event == SDL_WINDOWEVENT_CLOSE ? input.Close() : 0;
    case SDL_KEYDOWN:
      return KeyOf(e.key.keysym) >= 0 ? input.KeyDown(KeyOf(e.key.keysym)) : 0;
    case SDL_KEYUP:
      return KeyOf(e.key.keysym) >= 0 ? input.KeyUp(KeyOf(e.key.keysym)) : 0;
    case SDL_MOUSEBUTTONDOWN:
      return e.button.button == SDL_BUTTON_LEFT ? input.MouseDown(e.button.x, e.button.y) : 0;
    case SDL_MOUSEBUTTONUP:
      return e.button.button == SDL_BUTTON_LEFT ? input.MouseUp(e.button.x, e.button.y) : 0;
    default:
      return 0;
  }
}

int RunLoop(SDL_Window* window, const MessageBoxLayout& box) {
  MessageBoxInput input(box);
  Present(window, box, input);
  if (Open().shownHook) Open().shownHook(WindowRect(window));
  for (;;) {
    // Ctrl+C or SIGTERM closes the box as its own close does; the game then ends. A closed game window does
    // not: a box it leads to (a failed write at the end) must still be seen.
    if (QuitSignal()) return input.Close();
    SDL_Event e;
    // The wait is limited to 100 ms so that QuitSignal is looked at again even when no event
    // comes.
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    if (WindowIdOf(e) != Open().windowId) {
      internal::DispatchEvent(e);  // the game window's events keep their handling
      continue;
    }
    bool redraw = false;
    const int answer = HandleBoxEvent(e, input, &redraw);
    // In SDL the receiver of an SDL_TEXTEDITING_EXT event owns its text, and the box's events do
    // not pass through DispatchEvent.
    internal::ReleaseEventText(e);
    // Since 0 means still open, an answer code has to be non-zero to end the loop.
    if (answer) return answer;
    if (redraw) Present(window, box, input);
  }
}

void PushWindowEvent(SDL_Event& e) {
  // With no box open the event would stay in the queue for some other loop to take.
  if (Open().windowId) SDL_PushEvent(&e);
}

}  // namespace

int RunMessageBoxWindow(const std::string& title, const std::string& text, int kind) {
  // Video is stopped at the end only if it was started here; otherwise it belongs to the running
  // game.
  const bool ownVideo = !SDL_WasInit(SDL_INIT_VIDEO);
  if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogLine(std::string("message box: ") + SDL_GetError());
    return -1;
  }
  SDL_Window* owner = internal::MainSdlWindow();
  const BoxRect screen = UsableScreen(owner);
  // On a screen 600 pixels wide the text may take 600 - 80 = 520 pixels instead of 560.
  const MessageBoxLayout box =
      LayoutMessageBox(text, kind, std::min(MESSAGE_BOX_MAX_TEXT_WIDTH, screen.width - kScreenMargin));
  const BoxRect ownerRect = owner ? WindowRect(owner) : BoxRect{};
  int x = 0, y = 0;
  PlaceMessageBox(box.width, box.height, owner ? &ownerRect : nullptr, screen, &x, &y);
  // The window is created hidden so that its tie to the owner is set before it is shown.
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, box.width, box.height,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
  // This stays the result both when the window cannot be created and when it is not shown in time.
  int answer = -1;
  if (!window) LogLine(std::string("message box: ") + SDL_GetError());
  if (window) {
    if (owner) SDL_SetWindowModalFor(window, owner);
    if (!internal::ShowWindowBounded(window)) {
      LogLine("message box: the window system did not show the box");
      SDL_DestroyWindow(window);
      window = nullptr;
    }
  }
  if (window) {
    SDL_RaiseWindow(window);
    // The id must be set before RunLoop starts, or the loop would take the box's own events for
    // another window's.
    Open().windowId = SDL_GetWindowID(window);
    answer = RunLoop(window, box);
    Open().windowId = 0;
    SDL_DestroyWindow(window);
  }
  // Some drivers draw window surfaces through a GL renderer of their own: give the main window its context.
  if (owner && internal::MainGlContext()) SDL_GL_MakeCurrent(owner, internal::MainGlContext());
  if (ownVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return answer;
}

void SetMessageBoxShownHook(void (*hook)(const BoxRect& placed)) { Open().shownHook = hook; }

void PushMessageBoxKey(int key, bool down) {
  // The order follows MessageBoxKey, so the key value is the index, and the clamp keeps other
  // values inside the table. Left serves for MB_KEY_PREVIOUS because it needs no Shift state,
  // unlike Shift+Tab.
  static const SDL_Keycode kKeys[] = {SDLK_RETURN, SDLK_SPACE, SDLK_ESCAPE, SDLK_TAB, SDLK_LEFT};
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = Open().windowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = kKeys[std::clamp(key, 0, 4)];
  PushWindowEvent(e);
}

void PushMessageBoxClick(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = Open().windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x, e.button.y = y;
  PushWindowEvent(e);
}

void PushMessageBoxClose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = Open().windowId;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  PushWindowEvent(e);
}

}  // namespace platform
